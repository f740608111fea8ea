#pragma once
// The tasks of one tour plan as tiles in a flowing layout, after an add button: tasks are added and
// edited in the task editor, deleted, renamed on their tile and exchanged by dragging one tile onto
// another. Every change of the plan is reported by sig_save().

#include <QList>
#include <QWidget>

class CTaskEditDialog;
class CTaskItem;
class FlowLayout;
class QPushButton;
class XMLPlan;
class XMLTask;

class CTasksWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kItemWidth = 190;
    static constexpr int kItemHeight = 122;

    explicit CTasksWidget(QWidget* parent = nullptr);
    ~CTasksWidget() override;

    void SetPlan(XMLPlan* plan);
    XMLPlan* Plan() const { return m_plan; }
    // The add button first, then one tile per task in plan order.
    const QList<QWidget*>& Widgets() const { return m_widgets; }
    CTaskItem* Tile(int task) const;
    CTaskEditDialog* Editor() const { return m_editor; }

signals:
    void sig_save();

public slots:
    void slot_AddTask();
    void slot_btnEditclick();
    void slot_btnDeleteclick();
    void slot_swap(qlonglong dragged, qlonglong target);

private:
    CTaskItem* NewTile(XMLTask* task);
    void ClearWidgets();
    XMLTask* NewTask() const;
    // Runs the editor on `task`; true when it was accepted.
    bool RunEditor(XMLTask* task);

    FlowLayout* m_flow = nullptr;
    QList<QWidget*> m_widgets;
    CTaskEditDialog* m_editor = nullptr;
    XMLPlan* m_plan = nullptr;
};
