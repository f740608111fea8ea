#pragma once
// Payload of every drag the client starts. The text is the source's drag tag ("0" organisation
// tree, "1" saved views and users, "2" logged-in devices); the item is the dragged tree or list item.

#include <QMimeData>
#include <QStringList>

class MyMimeData : public QMimeData {
    Q_OBJECT
public:
    static constexpr const char* kFormat = "mydata";

    MyMimeData();

    // True for "mydata" on every payload of this class, else what QMimeData says.
    bool hasFormat(const QString& mimeType) const override;

    void SetDragItem(void* item) { m_pDragItem = item; }
    void* GetDragItem() const { return m_pDragItem; }

private:
    void* m_pDragItem = nullptr;   // not owned
    QStringList m_lstFormats;
};
