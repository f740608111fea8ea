#pragma once
// Asks for the start and finish time of day of a clip of a time playback and hands them back in
// its record; a finish not after the start is refused with a hint.

#include "store/RecordFileInfo.h"
#include "widgets/CTitleDialog.h"

class QLabel;
class QPushButton;
class QTimeEdit;

class CTimeClipDialog : public CTitleDialog {
    Q_OBJECT
public:
    explicit CTimeClipDialog(QWidget* parent = nullptr);

    RECORD_FILE_INFO& ClipRecord() { return m_clip; }
    QTimeEdit* StartEdit() const { return m_start; }
    QTimeEdit* EndEdit() const { return m_end; }
    QLabel* Hint() const { return m_hint; }

public slots:
    void btnDownSeleted_click();

private:
    RECORD_FILE_INFO m_clip{};
    QTimeEdit* m_start = nullptr;
    QTimeEdit* m_end = nullptr;
    QLabel* m_hint = nullptr;
    QPushButton* m_download = nullptr;
};
