/*
 * Turns each text into a list row with a check box and keeps states, values, boxes and texts in
 * parallel lists, so one index links them all. A tick updates its state and rewrites the combo's
 * text.
 */
#include "widgets/MyListWidget.h"

#include <QCheckBox>
#include <QComboBox>

MyListWidget::MyListWidget(QWidget* parent, const QStringList& texts, const QList<QVariant>& values, QComboBox* combo)
    : QListWidget(parent), m_combo(combo)
{
    setViewMode(QListView::ListMode);
    setSelectionMode(QAbstractItemView::SingleSelection);
    for (int i = 0; i < texts.size(); ++i) {
        m_states.append(false);
        // When there are fewer values than texts, value(i) gives an invalid QVariant, which keeps
        // the lists equally long.
        m_values.append(values.value(i));
        auto* item = new QListWidgetItem;
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setData(Qt::UserRole + 1, values.value(i));
        insertItem(count(), item);
        auto* box = new QCheckBox(texts.at(i));
        setItemWidget(item, box);
        m_checkBoxes.append(box);
        m_texts.append(texts.at(i));
        connect(box, SIGNAL(stateChanged(int)), this, SLOT(set_select_item(int)));
    }
}

MyListWidget::~MyListWidget() = default;

void MyListWidget::set_select_item(int)
{
    // Yields -1 when the sender is not one of the boxes, as in a direct call.
    const int index = m_checkBoxes.indexOf(qobject_cast<QCheckBox*>(sender()));
    if (index < 0)
        return;
    m_states[index] = m_checkBoxes.at(index)->checkState() == Qt::Checked;
    QString text;
    // Rebuilt in list order, not tick order: ticking C and then A gives "A,C,".
    for (int i = 0; i < m_states.size(); ++i)
        if (m_states.at(i))
            text += m_texts.at(i) + ",";
    m_combo->setEditText(text);
}

void MyListWidget::GetSelectedValues(QList<QVariant>& out) const
{
    // Appends to `out` without clearing it, so earlier entries stay in front.
    for (int i = 0; i < m_states.size(); ++i)
        if (m_states.at(i))
            out.append(m_values.at(i));
}
