#pragma once
// The launcher page of a new tab: one picture tile per page kind in three groups, shown by the
// logged-in user's menu rights; a click asks the holding window to open that page.

#include <QMap>
#include <QWidget>

#include "widgets/tab_type.h"

class CPictureToolButton;
class QFrame;
class QLabel;
class QHBoxLayout;

class CNewtab : public QWidget {
    Q_OBJECT
public:
    explicit CNewtab(QWidget* parent = nullptr);

signals:
    void sig_TabOpen(tab_type kind);

public slots:
    void slot_tabstay();
    void slot_tableave();
    void slot_tabclick();

private:
    struct Tile {
        const char* objectName;
        const char* textKey;
        const char* picture;
        int kind;            // 0: a feature this client does not have, never shown
        int rightsBit;
        const char* description;
    };
    struct Group {
        QFrame* frame;
        QLabel* hover;
        QHBoxLayout* tiles;
    };
    Group AddGroup(const QString& name, const QString& title, int row, class QGridLayout* grid);
    void AddTile(const Tile& tile, const Group& group, int rights);

    QList<QLabel*> m_hoverLabels;
    QMap<QObject*, QPair<QLabel*, QString>> m_descriptions;
    QMap<QObject*, int> m_kinds;
};
