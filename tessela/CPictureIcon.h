#pragma once
// A tool button that can take its picture from a file of the style settings' icons folder.

#include <QToolButton>

class CPictureIcon : public QToolButton {
    Q_OBJECT
public:
    explicit CPictureIcon(QWidget* parent = nullptr);
    ~CPictureIcon() override;
    void SetPicture(const QString& key, bool asStyleSheet, const QString& fileName);

private:
    QString m_iconsFolder;
};
