#pragma once
// List of check boxes serving a combo box: every tick rewrites the combo box's edit text to the
// ticked entries, each followed by ",", and the values of the ticked entries can be collected.

#include <QList>
#include <QListWidget>
#include <QStringList>
#include <QVariant>

class QCheckBox;
class QComboBox;

class MyListWidget : public QListWidget {
    Q_OBJECT
public:
    MyListWidget(QWidget* parent, const QStringList& texts, const QList<QVariant>& values, QComboBox* combo);
    ~MyListWidget() override;

    void GetSelectedValues(QList<QVariant>& out) const;
    QCheckBox* CheckBox(int index) const { return m_checkBoxes.value(index); }

public slots:
    void set_select_item(int state);

private:
    QComboBox* m_combo;
    QList<bool> m_states;
    QList<QVariant> m_values;
    QList<QCheckBox*> m_checkBoxes;
    QStringList m_texts;
};
