#pragma once
// A channel's name and the encoding of its main and sub stream.

#include "CConfigurePage.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

class CChannelPage : public CConfigurePage {
    Q_OBJECT
public:
    explicit CChannelPage(QWidget* parent = nullptr);
    QComboBox* Channel() const { return m_channel; }
    QLineEdit* Name() const { return m_name; }
    QComboBox* Codec() const { return m_codec; }
    QSpinBox* MainFps() const { return m_mainFps; }
    QSpinBox* MainKbps() const { return m_mainKbps; }
    QSpinBox* SubFps() const { return m_subFps; }
    QSpinBox* SubKbps() const { return m_subKbps; }

protected:
    bool Load() override;
    bool Store() override;
    QString LeftOut() const override;

private:
    void FillChannels();
    bool LoadChannel();

    QComboBox* m_channel;
    QLineEdit* m_name;
    QComboBox* m_codec;
    QSpinBox* m_mainFps;
    QSpinBox* m_mainKbps;
    QSpinBox* m_subFps;
    QSpinBox* m_subKbps;
    QString m_unfit;   // characters of the last name the device could not hold, blank-separated
};
