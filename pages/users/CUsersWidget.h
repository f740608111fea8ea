#pragma once
// The users and roles page: a tree of the roles with their users on the left; on the right the
// selected role or user, read-only on the view page or in the edit form. Saving goes to the role
// and user files; a change to the logged-in user's own account applies to the running session.

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

#include <cstdint>

#include "CUserClass.h"

class CEditDelegate;
class CUserDeviceTree;
class FlowLayout;
class QCheckBox;
class QLabel;
class QTreeWidgetItem;

class CUsersWidget : public QWidget {
    Q_OBJECT
public:
    enum EditMode { kNoEdit = 0, kRoleEdit = 1, kUserEdit = 2, kRoleAdd = 3, kUserAdd = 4 };
    static constexpr int kRightKinds = 5;

    explicit CUsersWidget(QWidget* parent = nullptr);
    ~CUsersWidget() override;

    void LoadUserTree();
    void SelectRightKind(int kind);
    void CheckAllRights();
    void UncheckAllRights();
    // The enciphered menu rights of the ticked boxes under the name typed; false (with the
    // message in `problem`) when that name is too long to encipher.
    bool BuildMenuRights(QString& out, QString* problem = nullptr) const;
    void CollectChannelRights(QMap<QString, QString>& out) const;
    static void MergeRights(QMap<QString, QString>& into, const QMap<QString, QString>& from);
    static void RestrictRights(const QMap<QString, QString>& limit, QMap<QString, QString>& rights);
    static void AddMenuRight(uint32_t& mask, const QString& checkBoxText);

    const CUserClass& Form() const { return ui; }
    const QList<QLabel*>& ViewRightLabels() const { return m_viewRightLabels; }
    const QList<QCheckBox*>& EditRightChecks() const { return m_editRightChecks; }
    int EditModeNow() const { return m_editMode; }
    int PasswordGrade() const { return m_passwordGrade; }
    CEditDelegate* RowDelegate() const;

public slots:
    void Updatewidgetedit();
    void Updatewidget();
    void Updatelistcheck(int unused = 0);
    void stateCheckAll();
    void onStateChanged(int state);
    void GradeChanged(const QString& text);
    void clearPassword();
    void addRole();
    void addUser();
    void deleteRoleOrUser();
    void quit();
    void save();
    void slo_drop(QTreeWidgetItem* userItem, QTreeWidgetItem* roleItem);
    void btnclick();

private:
    struct MenuBox {
        uint32_t bit;
        bool ticked;
    };

    void SetTexts();
    void ConnectForm();
    QTreeWidgetItem* NewTreeItem(const QString& name, bool role) const;
    // The tree or button of a right kind on the view page or, with `edit`, the edit page.
    CUserDeviceTree* KindTree(int kind, bool edit) const;
    QPushButton* KindButton(int kind, bool edit) const;
    void ShowMenuRightLabels(int32_t mask);

    void EnterEditPage(int mode);
    void RebuildMenuChecks(const QList<MenuBox>& boxes);
    void ResetEditTrees(int checkMode, const QMap<QString, QString>& shown, const QMap<QString, QString>& checked);
    void ResetTreesForRole(const QString& role, const QMap<QString, QString>& checked);
    void FillRoleBox(const QString& current);
    void SetEditable(bool editable, bool withRole);
    QString SelectedName() const;
    bool SelectedIsUser() const;
    QString RoleOfUser(const QString& user) const;

    // Shows why a name cannot be saved; `edited` is the entry's present name, empty when adding.
    bool RefusesName(const QString& name, const QString& edited, bool user);
    // The enciphered menu rights and the channel rights of the form; false, after its message, when
    // the name is too long to encipher them under.
    bool TakeRights(QString& right, QMap<QString, QString>& channels);
    bool SaveRoleEdit(const QString& name, const QString& remark, const QString& selected);
    bool SaveUserEdit(const QString& name, const QString& remark, const QString& selected);
    bool SaveRoleAdd(const QString& name, const QString& remark);
    bool SaveUserAdd(const QString& name, const QString& remark);
    // The message of the first failed password check; empty when all pass.
    QString PasswordProblem(const QString& name) const;
    uint32_t ChosenRoleId() const;
    bool RefusesLockOut(const QString& name, bool user);
    // Takes the logged-in user's account from the files into the session after a change.
    void ApplyToSession(const QString& renamedFrom = QString(), const QString& renamedTo = QString());

    static int32_t RoleMask(const QString& role);
    static int32_t UserMask(const QString& user);
    static void Tell(const QString& text);
    static bool Ask(const QString& text);

    CUserClass ui;
    QList<QLabel*> m_viewRightLabels;
    QList<QCheckBox*> m_editRightChecks;
    FlowLayout* m_viewRightLayout = nullptr;
    FlowLayout* m_editRightLayout = nullptr;
    QMap<QString, QString> m_fullRightsMap;
    QMap<QString, QString> m_emptyRightsMap;
    bool m_storedPasswordShown = false;
    int m_editMode = kNoEdit;
    int m_passwordGrade = 0;
};
