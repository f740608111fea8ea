#pragma once
// The tile of one task in a plan's task list: the task's layout picture, its name (renamed in place),
// an edit and a delete button. Dragging a tile onto another asks the list to exchange the two.

#include <QMap>
#include <QPoint>
#include <QWidget>

class CDoubleButton;
class CDoubleLabel;
class QLineEdit;
class QPushButton;
class XMLTask;

class CTaskItem : public QWidget {
    Q_OBJECT
public:
    // The text a tile's drag carries.
    static const char* const kDragText;

    explicit CTaskItem(QWidget* parent = nullptr);

    void SetTask(XMLTask* task);
    XMLTask* Task() const { return m_task; }
    void UpdateView();
    // The picture of a layout of `windows` windows; empty for a count without one.
    QString LayoutPicture(int windows) const { return m_pictures.value(windows); }

    CDoubleButton* PictureButton() const { return m_picture; }
    CDoubleLabel* NameLabel() const { return m_nameLabel; }
    QLineEdit* NameEdit() const { return m_nameEdit; }
    QPushButton* EditButton() const { return m_edit; }
    QPushButton* DeleteButton() const { return m_delete; }

signals:
    void sig_btnEditclick();
    void sig_btnDeleteclick();
    void sig_save();
    void sig_swap(qlonglong dragged, qlonglong target);

public slots:
    void slot_OpenEdit();
    void slot_CloseEdit();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildForm();
    void StartDrag();
    // A drag from a tile (`other` true: from a tile other than this one).
    bool IsTileDrag(const QDropEvent* event, bool other) const;
    void AcceptTileDrag(QDragMoveEvent* event) const;

    CDoubleButton* m_picture = nullptr;
    CDoubleLabel* m_nameLabel = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QMap<int, QString> m_pictures;
    XMLTask* m_task = nullptr;
    QPoint m_pressPoint;
};
