#pragma once
// The PTZ panel of a live view page: the direction pad, zoom, focus and iris, the speed, and the pages
// of further functions. It always steers the camera of its page's active window through the live-view
// handle, and shows which long-running function runs there.

#include <QWidget>

#include <memory>

#include "app/Inner_Msg_t.h"

class CPTZButtons;
class CToollistdialog;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QStackedWidget;
class QVBoxLayout;

class CPTZwnd : public QWidget {
    Q_OBJECT
public:
    // Per-channel right bits of the PTZ controls.
    static constexpr qlonglong kPtzRight = 8;
    static constexpr qlonglong kFocusRight = 16;

    CPTZwnd(int page, QWidget* parent = nullptr);
    ~CPTZwnd() override;

    void UpdateWndState(int wnd);
    void EnableControls(bool enable, int vendor);
    void ToggleMouseButton();
    void HandlePtzAck(const Inner_Msg_t& request, const Inner_Msg_t& response);
    void RefreshPresetList(int wnd);
    // The characters after the first blank of a list text; empty without a blank.
    static QString GetItemName(const QString& text);
    QComboBox* PresetList() const { return m_comPrewset; }
    QComboBox* TourList() const { return m_comTour; }
    QLineEdit* PresetName() const { return m_linePrewset; }
    // True when the current user holds `bits` on the channel of the page's active window.
    bool ActiveChannelHasRight(qlonglong bits) const;

    // The form's controls, for the page and for checks.
    CPTZButtons* Pad() const { return m_btnptz; }
    QPushButton* Button(const char* objectName) const;
    QSlider* StepSlider() const { return m_stepSlider; }
    QComboBox* FunctionList() const { return m_comFunlist; }
    QStackedWidget* FunctionPages() const { return m_funWidget; }
    QLineEdit* AuxOrder() const { return m_lineAuxOrder; }
    // The tour editor dialog, built when first needed.
    CToollistdialog* TourEditor();

signals:
    void sig_MoreFunctions();
    void sig_btnMouse();

public slots:
    void btnMoreFunctions_click();
    void StepValueChanged(int value);
    void comFunlistChanged(int index);
    void btnPanstart_click();
    void btnScanleft_click();
    void btnScanright_click();
    void btnScanstart_click();
    void btnPattenset_click();
    void btnPattenstart_click();
    void lineAuxChange(QString text);
    void btnOpenAux_click();
    void btnWiperstart_click();
    void btnAutoFous_click();
    void btnPrewsetLocate_click();
    void btnPrewsetSet_click();
    void btnPrewsetBack_click();
    void btnPrewsetDelete_click();
    void btnPrewsetSave_click();
    void comPrewsetChanged(int index);
    void comPrewset2Changed(int index);
    void comTourChanged(int index);
    void btnTourstart_click();
    void btnTourCruise_click();
    void slot_comTourIDChanged(int index);
    void slot_upTourname(int index, QString name);
    void slot_btnClicked(int nCommand, int nStop);
    void slot_btnDecInc();
    void slot_SpeedValueChange(int nValue);
    void slot_ptzOnLogicMsgAck(Inner_Msg_t request, Inner_Msg_t& response);

private:
    void BuildForm();
    void BuildFunctionPages();
    void ApplyPictures();
    void ConnectControls();
    QPushButton* SmallButton(QWidget* parent, const char* name, const char* tipKey, bool checkable);
    void Send(int command, int stop);
    void UncheckRunButtons();
    void ShowRunFunction(int function, bool onPad);
    void UnlockWhenIdle();
    void ShowPresetEditMode(bool edit);
    void SendPresetRequest(uint32_t msgId, int presetNo);
    void BuildPresetPage(QWidget* page);
    void BuildTourPage(QWidget* page);
    void CreateTourEditor();
    QList<QPushButton*> RunButtons() const;

    int m_page;
    QFrame* m_framePTZ = nullptr;
    QPushButton* m_btnMouse = nullptr;
    CPTZButtons* m_btnptz = nullptr;
    QLabel* m_labStep = nullptr;
    QSlider* m_stepSlider = nullptr;
    QPushButton* m_btnZoomInc = nullptr;
    QPushButton* m_btnFocusInc = nullptr;
    QPushButton* m_btnApertureInc = nullptr;
    QPushButton* m_btnZoomDec = nullptr;
    QPushButton* m_btnFocusDec = nullptr;
    QPushButton* m_btnApertureDec = nullptr;
    QPushButton* m_btnMoreFunctions = nullptr;
    QPushButton* m_btnicon = nullptr;
    QComboBox* m_comFunlist = nullptr;
    QStackedWidget* m_funWidget = nullptr;
    QComboBox* m_comPrewset = nullptr;
    QComboBox* m_comPrewset2 = nullptr;
    QLineEdit* m_linePrewset = nullptr;
    QPushButton* m_btnPrewsetLocate = nullptr;
    QPushButton* m_btnPrewsetSet = nullptr;
    QPushButton* m_btnPrewsetBack = nullptr;
    QPushButton* m_btnPrewsetSave = nullptr;
    QPushButton* m_btnPrewsetDelete = nullptr;
    QPushButton* m_btnTourCruise = nullptr;
    QComboBox* m_comTour = nullptr;
    QPushButton* m_btnTourstart = nullptr;
    QPushButton* m_btnPanstart = nullptr;
    QPushButton* m_btnScanleft = nullptr;
    QPushButton* m_btnScanright = nullptr;
    QPushButton* m_btnScanstart = nullptr;
    QComboBox* m_comPatten = nullptr;
    QPushButton* m_btnPattenset = nullptr;
    QPushButton* m_btnPattenstart = nullptr;
    QLabel* m_labAuxOrder = nullptr;
    QLineEdit* m_lineAuxOrder = nullptr;
    QPushButton* m_btnOpenAux = nullptr;
    QPushButton* m_btnWiperstart = nullptr;
    QPushButton* m_btnAutoFous = nullptr;
    // Made once, without parent, and kept for the panel's life.
    std::unique_ptr<CToollistdialog> m_tourEditor;
};
