#pragma once
// The modal dialog in which the operator picks a picture file for a new map picture and gives it a
// name and a description. OK copies the file into the maps folder and accepts; the edit page then
// makes the picture's IMG entry from the three texts.

#include "widgets/CTitleDialog.h"

class QLineEdit;
class QPushButton;
class QTextEdit;

class CEditMapSources : public CTitleDialog {
    Q_OBJECT
public:
    explicit CEditMapSources(QWidget* parent = nullptr);

    // After acceptance: the bare file name of the copy in the maps folder, the name, the description.
    QString PictureFile() const { return m_pictureFile; }
    QString Name() const { return m_name; }
    QString Description() const { return m_description; }

    // Copies `source` into the maps folder (created when missing) under its own file name, or under
    // "name(n).ext" when that name is taken, so no picture is ever replaced or shared. The bare file
    // name of the copy; empty when the copy failed.
    static QString CopyIntoMaps(const QString& source);

    QLineEdit* PathEdit() const { return m_filepath; }
    QLineEdit* NameEdit() const { return m_mapName; }
    QTextEdit* DescriptionEdit() const { return m_descriptionEdit; }

public slots:
    void on_ok_clicked();
    void on_cancel_clicked();
    void on_browse_clicked();

private:
    void BuildForm(QWidget* form);
    void Tell(const char* key);

    QLineEdit* m_filepath = nullptr;
    QPushButton* m_browse = nullptr;
    QLineEdit* m_mapName = nullptr;
    QTextEdit* m_descriptionEdit = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_cancel = nullptr;
    QString m_pictureFile;
    QString m_name;
    QString m_description;
};
