#pragma once
// The map view's control panel form: four pan buttons, the zoom slider and the zoom buttons. The
// buttons carry no text; the skin's e-map style sheet gives them their pictures by object name.

class QSlider;
class QToolButton;
class QWidget;

class Ui_ContralPanel {
public:
    QToolButton* up = nullptr;
    QToolButton* down = nullptr;
    QToolButton* left = nullptr;
    QToolButton* right = nullptr;
    QSlider* slider = nullptr;
    QToolButton* smaller = nullptr;
    QToolButton* larger = nullptr;

    void setupUi(QWidget* form);
};
