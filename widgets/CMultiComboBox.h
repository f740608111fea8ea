#pragma once
// Combo box whose items carry a ticked or unticked picture; a click on the picture area ticks or
// unticks the item instead of choosing it.

#include <QComboBox>

class CMultiComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CMultiComboBox(QWidget* parent = nullptr);
    ~CMultiComboBox() override;

    void AddCheckItem(const QString& text, bool ticked);
    void ToggleItem(int index);
    bool IsTicked(int index) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

public:
    void hidePopup() override;

private:
    QIcon TickIcon(bool ticked) const;
};
