#pragma once
// A channel's name and the encoding of its main and sub stream.

#include "CConfigurePage.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class CChannelPage : public CConfigurePage {
    Q_OBJECT
public:
    explicit CChannelPage(QWidget* parent = nullptr);
    ~CChannelPage() override;
    void LeaveDevice() override;
    QComboBox* Channel() const { return m_channel; }
    QLineEdit* Name() const { return m_name; }
    QComboBox* Codec() const { return m_codec; }
    QSpinBox* MainFps() const { return m_mainFps; }
    QSpinBox* MainKbps() const { return m_mainKbps; }
    QSpinBox* SubFps() const { return m_subFps; }
    QSpinBox* SubKbps() const { return m_subKbps; }
    // The channel's live picture, drawn by the host while the page shows.
    QWidget* Preview() const { return m_preview; }
    QPushButton* ReloginButton() const { return m_relogin; }

protected:
    bool Load() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool Store() override;
    QString LeftOut() const override;

private:
    void FillChannels();
    bool LoadChannel();
    void OpenPreview();
    void ClosePreview();
    void Relogin();

    QComboBox* m_channel;
    QLineEdit* m_name;
    QComboBox* m_codec;
    QSpinBox* m_mainFps;
    QSpinBox* m_mainKbps;
    QSpinBox* m_subFps;
    QSpinBox* m_subKbps;
    QWidget* m_preview;
    QPushButton* m_relogin;
    int m_previewChannel = -1;   // the channel the preview shows, -1 while closed
    QString m_unfit;   // characters of the last name the device could not hold, blank-separated
};
