#pragma once
// The backup week: seven day bars (Sunday first) drawn with the type that one of three boxes
// chooses, a button per day that opens the time-section dialog, and Save, which writes the type to
// Config.ini and the seven days to backupPeriod.xml.

#include <QList>
#include <QWidget>

class CRecordTable;
class QCheckBox;
class QLabel;
class QPushButton;

class CRecordTimeWidget : public QWidget {
    Q_OBJECT
public:
    explicit CRecordTimeWidget(QWidget* parent = nullptr);
    ~CRecordTimeWidget() override;

    void LoadPeriods();
    void SetCurrentType(unsigned type);
    void EditDay(int day);

    CRecordTable* Bar(int day) const { return m_bars.value(day); }
    QPushButton* SetButton(int day) const { return m_setButtons[day]; }
    QPushButton* SaveButton() const { return m_save; }
    QCheckBox* TypeBox(int index) const { return m_typeBoxes[index]; }   // 0 Regular, 1 MD, 2 Alarm

signals:
    void sig_save();

public slots:
    void slot_setclick();
    void slot_btnSaveclick();
    void slot_ckbclick();

private:
    void BuildForm();

    QList<CRecordTable*> m_bars;
    QPushButton* m_setButtons[7] = {};
    QCheckBox* m_typeBoxes[3] = {};
    QPushButton* m_save = nullptr;
};
