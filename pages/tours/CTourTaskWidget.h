#pragma once
// The tour plan page: the store's plans in a list with tick boxes (add, delete the ticked ones, tick
// all, rename in place) and the current plan's tasks. Every change is saved to the tour plan file,
// and every change of the plans makes the main window announce them to the live view's tour combo.

#include <QWidget>

class CIconButton;
class CTasksWidget;
class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class XMLMonitorScheme;
class XMLPlan;

class CTourTaskWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPlanRole = Qt::UserRole;

    explicit CTourTaskWidget(QWidget* parent = nullptr);
    ~CTourTaskWidget() override;

    QListWidget* PlanList() const { return m_list; }
    CTasksWidget* Tasks() const { return m_tasks; }
    QLabel* PlanName() const { return m_planName; }
    QCheckBox* TickAll() const { return m_tickAll; }
    CIconButton* AddButton() const { return m_add; }
    CIconButton* DeleteButton() const { return m_delete; }
    static XMLPlan* PlanOf(const QListWidgetItem* item);

signals:
    void sig_updatecmb();

public slots:
    void slot_addItem();
    void slot_Allclick();
    void slot_delete();
    void slot_onListItemCheckChange(QListWidgetItem* item);
    void slot_currentRowChanged(int row);
    void closeEditor(QListWidgetItem* item);
    void slot_save();
    void slot_updateCmbTourPlan();

private:
    void BuildForm();
    void LoadPlans();
    QListWidgetItem* NewItem(XMLPlan* plan, const QString& text);
    void ShowHint(const char* key);
    static XMLMonitorScheme* Scheme();

    CIconButton* m_add = nullptr;
    CIconButton* m_delete = nullptr;
    QCheckBox* m_tickAll = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_planName = nullptr;
    CTasksWidget* m_tasks = nullptr;
};
