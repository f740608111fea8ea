/*
 * Builds the widgets and layouts of a form for users and roles: a narrow left column with buttons,
 * search field and tree, and on the right a stack with one page that displays an entry and one
 * that edits it. setupUi is the entry point and has to run before any member pointer is used. It
 * works from the outside in, because each builder hangs its widgets on a container made before it,
 * and each page builder creates its widgets first and then calls its own layout method. The
 * members only point at the widgets, which Qt's parent tree owns. Texts are set last, once both
 * pages exist, and no signal is connected here.
 */
#include "CUserClass.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <array>

#include "CUserDeviceTree.h"
#include "widgets/CPasswordlineEdit.h"
#include "widgets/CSearchEdit.h"
#include "widgets/CUsertreewidget.h"

namespace {

// The parent owns the new widget, and the object name is what style sheets and findChild match on.
// With a null parent the widget has no owner until a container takes it.
template <typename Widget>
Widget* Make(QWidget* parent, const char* name)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The five right-kind buttons of a page and its stack of five channel-rights trees, in kind order.
QStackedWidget* MakeKinds(QFrame* frame, int pageNumber, std::array<QPushButton**, 5> buttons,
                          std::array<CUserDeviceTree**, 5> trees)
{
    // The position in this array is also the index in the stack, so both argument lists must come
    // in the same order. For page 2, index 3 gives the button btnPTZ_2 and the tree PTZ_2.
    static const char* const kinds[] = {"Preview", "Playback", "Backup", "PTZ", "Efocus"};
    const QString suffix = QStringLiteral("_%1").arg(pageNumber);
    // The arrays hold the addresses of the class's member pointers, so writing through them fills
    // the members themselves.
    for (size_t k = 0; k < buttons.size(); ++k) {
        *buttons[k] = new QPushButton(frame);
        (*buttons[k])->setObjectName(QStringLiteral("btn") + kinds[k] + suffix);
    }
    auto* stack = new QStackedWidget(frame);
    stack->setObjectName(QStringLiteral("stackedChannel") + suffix);
    for (size_t k = 0; k < trees.size(); ++k) {
        *trees[k] = new CUserDeviceTree(nullptr);
        (*trees[k])->setObjectName(QLatin1String(kinds[k]) + suffix);
        // The trees are made without a parent; adding them hands them to the stack and puts tree k
        // at index k.
        stack->addWidget(*trees[k]);
    }
    return stack;
}

// A page's grid: spacing 6, 50 pixels on the left and 20 on the right.
QGridLayout* PageGrid(QWidget* page, const char* name)
{
    auto* grid = new QGridLayout(page);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setSpacing(6);
    int top = 0, bottom = 0;
    // Setting margins takes all four values at once, so the default top and bottom are read first
    // and passed back unchanged. Null skips a side that is not wanted.
    grid->getContentsMargins(nullptr, &top, nullptr, &bottom);
    grid->setContentsMargins(50, top, 20, bottom);
    return grid;
}

// Without an alignment argument the label keeps QLabel's own default, because an empty set of
// flags is not applied.
QLabel* MakeLabel(QWidget* parent, const char* name, Qt::Alignment alignment = Qt::Alignment())
{
    QLabel* label = Make<QLabel>(parent, name);
    if (alignment)
        label->setAlignment(alignment);
    return label;
}

// A spacer is no widget and has no parent; the layout it is added to becomes its owner.
QSpacerItem* Spacer(int w, int h, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical)
{
    return new QSpacerItem(w, h, horizontal, vertical);
}

// All texts are looked up under the context CUserClass, which translation files must use too. If
// no translation is found, the source text comes back.
QString Translate(const char* text)
{
    return QCoreApplication::translate("CUserClass", text, nullptr);
}

constexpr Qt::Alignment kRightCentred = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kRightTop = Qt::AlignRight | Qt::AlignTop;

}  // namespace

void CUserClass::setupUi(QWidget* form)
{
    // A name the caller has already given the form is kept.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("CUserClass"));
    form->resize(965, 662);
    // Passing the widget to the constructor installs the layout on it, so no setLayout call is
    // needed.
    verticalLayout_5 = new QVBoxLayout(form);
    verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
    verticalLayout_5->setSpacing(0);
    verticalLayout_5->setContentsMargins(0, 0, 0, 0);
    UserWidget = Make<QWidget>(form, "UserWidget");
    gridLayout_3 = new QGridLayout(UserWidget);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->setContentsMargins(10, 10, 10, 10);
    gridLayout_3->setHorizontalSpacing(10);
    gridLayout_3->setVerticalSpacing(0);

    // Needs UserWidget, which becomes the parent of the left container; the container itself is
    // placed in the grid further down.
    BuildLeftColumn();
    wndRightContainer = Make<QWidget>(UserWidget, "wndRightContainer");
    wndRightContainer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    wndRightContainer->setMinimumSize(0, 0);
    verticalLayout_2 = new QVBoxLayout(wndRightContainer);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    labTitle_2 = MakeLabel(wndRightContainer, "labTitle_2");
    QSizePolicy titlePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    titlePolicy.setHorizontalStretch(4);
    labTitle_2->setSizePolicy(titlePolicy);
    labTitle_2->setMinimumHeight(40);
    verticalLayout_2->addWidget(labTitle_2);
    // In a vertical layout the height is what counts: at least 20 pixels between the title and the
    // pages.
    verticalLayout_2->addItem(Spacer(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    stackedRight = Make<QStackedWidget>(wndRightContainer, "stackedRight");
    stackedRight->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    BuildViewPage();
    // The order of adding fixes the page numbers, 0 for display and 1 for editing, and gives the
    // pages, made without a parent, their owner.
    stackedRight->addWidget(page);
    BuildEditPage();
    stackedRight->addWidget(page_2);
    verticalLayout_2->addWidget(stackedRight);
    gridLayout_3->addWidget(wndLeftContainer, 0, 0);
    gridLayout_3->addWidget(wndRightContainer, 0, 1);
    verticalLayout_5->addWidget(UserWidget);

    // Touches labels and buttons of the left column and of both pages, so it can only run after
    // all three builders.
    retranslateUi(form);
    // The form starts on the edit page. Its channel stack starts at index 3, the PTZ tree, and
    // that of the display page at 0, Preview.
    stackedRight->setCurrentIndex(1);
    stackedChannel_1->setCurrentIndex(0);
    stackedChannel_2->setCurrentIndex(3);
}

void CUserClass::BuildLeftColumn()
{
    wndLeftContainer = Make<QWidget>(UserWidget, "wndLeftContainer");
    // With the left side capped at 200 pixels and the right side expanding, a wider form gives its
    // extra width to the pages.
    wndLeftContainer->setMaximumWidth(200);
    verticalLayout = new QVBoxLayout(wndLeftContainer);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    labTitle = MakeLabel(wndLeftContainer, "labTitle", Qt::AlignLeft | Qt::AlignVCenter);
    labTitle->setMinimumHeight(40);
    verticalLayout->addWidget(labTitle);
    // Made without a parent and handed to the column's layout further down. The widgets in it
    // belong to wndLeftContainer from the start.
    hlayBtn = new QHBoxLayout();
    hlayBtn->setObjectName(QStringLiteral("hlayBtn"));
    hlayBtn->setSpacing(8);
    hlayBtn->setContentsMargins(8, 8, 8, 8);
    for (QPushButton** button : {&btnAddRole, &btnAddUser, &btnDel}) {
        // The name is chosen by comparing addresses, and the last branch catches everything else.
        // Another button in this loop needs a branch of its own or it would be named btnDel as
        // well.
        const char* name = button == &btnAddRole ? "btnAddRole" : button == &btnAddUser ? "btnAddUser" : "btnDel";
        *button = Make<QPushButton>(wndLeftContainer, name);
        (*button)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        (*button)->setMaximumSize(18, 18);
        hlayBtn->addWidget(*button);
    }
    lineSearch = Make<CSearchEdit>(wndLeftContainer, "lineSearch");
    lineSearch->setMinimumHeight(23);
    hlayBtn->addWidget(lineSearch);
    verticalLayout->addLayout(hlayBtn);
    userstree = Make<CUsertreewidget>(wndLeftContainer, "userstree");
    userstree->setColumnCount(1);
    userstree->headerItem()->setText(0, QStringLiteral("1"));
    verticalLayout->addWidget(userstree);
}

void CUserClass::BuildViewPage()
{
    // The page has no parent until setupUi adds it to stackedRight.
    page = Make<QWidget>(nullptr, "page");
    labRemake_1 = MakeLabel(page, "labRemake_1", kRightCentred);
    labName_1 = MakeLabel(page, "labName_1", kRightCentred);
    labName_1->setLayoutDirection(Qt::RightToLeft);
    // The members called line on this page are labels, so they show values and take no input; the
    // edit page has real fields in their place.
    linename_1 = MakeLabel(page, "linename_1");
    labChannel_1 = MakeLabel(page, "labChannel_1", kRightTop);
    frame_1 = Make<QFrame>(page, "frame_1");
    // The frame stops growing at 500 pixels, unlike its counterpart on the edit page, which
    // expands.
    frame_1->setMaximumWidth(500);
    frame_1->setFrameShape(QFrame::StyledPanel);
    frame_1->setFrameShadow(QFrame::Raised);
    stackedChannel_1 = MakeKinds(frame_1, 1, {&btnPreview_1, &btnPlayback_1, &btnBackup_1, &btnPTZ_1, &btnEfocus_1},
                                 {&Preview_1, &Playback_1, &Backup_1, &PTZ_1, &Efocus_1});
    stackedChannel_1->setMinimumHeight(40);
    // Only an empty container is made here; nothing in this class puts children into it.
    wndRight_1 = Make<QWidget>(page, "wndRight_1");
    lineRole_1 = MakeLabel(page, "lineRole_1");
    lineRole_1->setMinimumSize(100, 25);
    lineRole_1->setMaximumHeight(25);
    labRole_1 = MakeLabel(page, "labRole_1", kRightCentred);
    labRole_1->setMinimumWidth(100);
    lineRemark_1 = MakeLabel(page, "lineRemark_1");
    lineRemark_1->setFixedHeight(25);
    labMenuRight_1 = MakeLabel(page, "labMenuRight_1", kRightTop);
    labMenuRight_1->setMinimumHeight(23);
    // Comes last, as the layout method uses every widget made above.
    LayOutViewPage();
}

void CUserClass::LayOutViewPage()
{
    // Columns 0 and 1 hold the first caption and its value, 3 and 4 the role's. The expanding
    // spacers in columns 2 and 5 take up spare width.
    gridLayout = PageGrid(page, "gridLayout");
    gridLayout->addWidget(labName_1, 0, 0);
    gridLayout->addWidget(linename_1, 0, 1);
    gridLayout->addItem(Spacer(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    gridLayout->addWidget(labRole_1, 0, 3);
    gridLayout->addWidget(lineRole_1, 0, 4);
    gridLayout->addItem(Spacer(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 5);
    gridLayout->addWidget(labRemake_1, 1, 0);
    gridLayout->addWidget(lineRemark_1, 1, 1);
    gridLayout->addWidget(labMenuRight_1, 2, 0);
    // The last two numbers are row and column span: one row and five columns from column 1, so the
    // container reaches the right edge at column 5.
    gridLayout->addWidget(wndRight_1, 2, 1, 1, 5);
    gridLayout->addWidget(labChannel_1, 3, 0);
    gridLayout->addWidget(frame_1, 3, 1, 1, 5);

    horizontalLayout = new QHBoxLayout(frame_1);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    // The buttons and the stack touch each other, and the margin of one pixel keeps them off the
    // frame's edge.
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(1, 1, 1, 1);
    verticalLayout_3 = new QVBoxLayout();
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(0);
    // Same order as the trees in the stack, so the position of a button in the column equals the
    // index of its tree.
    for (QPushButton* button : {btnPreview_1, btnPlayback_1, btnBackup_1, btnPTZ_1, btnEfocus_1}) {
        button->setMinimumHeight(40);
        verticalLayout_3->addWidget(button);
    }
    // Takes the height left over, so the five buttons stay together at the top; at 40 pixels each
    // they need at least 200.
    verticalLayout_3->addItem(Spacer(109, 268, QSizePolicy::Minimum, QSizePolicy::Expanding));
    horizontalLayout->addLayout(verticalLayout_3);
    horizontalLayout->addWidget(stackedChannel_1);
}

void CUserClass::BuildEditPage()
{
    page_2 = Make<QWidget>(nullptr, "page_2");
    // By default Tab walks the fields in the order they are created, so moving these lines changes
    // how the keyboard goes through the page.
    linePassword_2 = Make<CPasswordlineEdit>(page_2, "linePassword_2");
    labName_2 = MakeLabel(page_2, "labName_2", kRightCentred);
    labName_2->setLayoutDirection(Qt::RightToLeft);
    labRole_2 = MakeLabel(page_2, "labRole_2", kRightCentred);
    labRole_2->setMaximumWidth(60);
    comRole_2 = Make<QComboBox>(page_2, "comRole_2");
    labGrade2_2 = MakeLabel(page_2, "labGrade2_2");
    labPassword_2 = MakeLabel(page_2, "labPassword_2", kRightCentred);
    lineName_2 = Make<QLineEdit>(page_2, "lineName_2");
    // Left without children, like its counterpart on the display page.
    wndRight_2 = Make<QWidget>(page_2, "wndRight_2");
    frame_2 = Make<QFrame>(page_2, "frame_2");
    frame_2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    frame_2->setMinimumSize(0, 0);
    frame_2->setFrameShape(QFrame::StyledPanel);
    frame_2->setFrameShadow(QFrame::Raised);
    stackedChannel_2 = MakeKinds(frame_2, 2, {&btnPreview_2, &btnPlayback_2, &btnBackup_2, &btnPTZ_2, &btnEfocus_2},
                                 {&Preview_2, &Playback_2, &Backup_2, &PTZ_2, &Efocus_2});
    stackedChannel_2->setMinimumSize(0, 0);
    labGrade1_2 = MakeLabel(page_2, "labGrade1_2");
    labGrade3_2 = MakeLabel(page_2, "labGrade3_2");
    lineRemark_2 = Make<QTextEdit>(page_2, "lineRemark_2");
    lineRemark_2->setMaximumHeight(60);
    btnSave = Make<QPushButton>(page_2, "btnSave");
    btnCancel = Make<QPushButton>(page_2, "btnCancel");
    labConfirm_2 = MakeLabel(page_2, "labConfirm_2", kRightCentred);
    labChannel_2 = MakeLabel(page_2, "labChannel_2", kRightTop);
    lineConfirm_2 = Make<CPasswordlineEdit>(page_2, "lineConfirm_2");
    labRemark_2 = MakeLabel(page_2, "labRemark_2", kRightTop);
    checkRightAll_2 = Make<QCheckBox>(page_2, "checkRightAll_2");
    labMenuRight_2 = MakeLabel(page_2, "labMenuRight_2", kRightTop);
    labMenuRight_2->setMinimumHeight(23);

    // The casts give the list a single element type; pointers to different widget classes could
    // not be deduced as one.
    for (QWidget* fixed : {static_cast<QWidget*>(lineName_2), static_cast<QWidget*>(comRole_2),
                           static_cast<QWidget*>(linePassword_2), static_cast<QWidget*>(lineConfirm_2)})
        fixed->setFixedWidth(150);
    // Only the display is masked; text() still returns what was typed.
    linePassword_2->setEchoMode(QLineEdit::Password);
    lineConfirm_2->setEchoMode(QLineEdit::Password);
    // Three small labels of equal size, which stand side by side after the password field and get
    // an empty text.
    for (QLabel* bar : {labGrade1_2, labGrade2_2, labGrade3_2})
        bar->setFixedSize(50, 10);
    // Every widget of the page must exist by now, since the layout method uses them all.
    LayOutEditPage();
}

void CUserClass::LayOutEditPage()
{
    gridLayout_4 = PageGrid(page_2, "gridLayout_4");
    gridLayout_4->addWidget(labName_2, 0, 0);
    gridLayout_4->addWidget(lineName_2, 0, 1);
    gridLayout_4->addWidget(labRole_2, 0, 4);
    gridLayout_4->addWidget(comRole_2, 0, 5);
    gridLayout_4->addWidget(labPassword_2, 1, 0);
    gridLayout_4->addWidget(linePassword_2, 1, 1);
    // The three bars take columns 2 to 4, so the last shares its column with the role caption in
    // the row above, which is at most 60 pixels wide.
    gridLayout_4->addWidget(labGrade1_2, 1, 2);
    gridLayout_4->addWidget(labGrade2_2, 1, 3);
    gridLayout_4->addWidget(labGrade3_2, 1, 4);
    gridLayout_4->addWidget(labConfirm_2, 2, 0);
    gridLayout_4->addWidget(lineConfirm_2, 2, 1);
    // Spans columns 2 to 4, the width the bars take in the row above.
    gridLayout_4->addItem(Spacer(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 2, 1, 3);
    gridLayout_4->addItem(Spacer(40, 20, QSizePolicy::Minimum, QSizePolicy::Minimum), 2, 5);
    gridLayout_4->addWidget(labRemark_2, 3, 0);
    gridLayout_4->addWidget(lineRemark_2, 3, 1, 1, 5);
    // Spans rows 4 and 5, beside both the check box and the container below it. Its top alignment
    // keeps the caption level with the check box.
    gridLayout_4->addWidget(labMenuRight_2, 4, 0, 2, 1);
    gridLayout_4->addWidget(checkRightAll_2, 4, 1);
    // Six columns from column 1 reach column 6, which no other item of this grid uses.
    gridLayout_4->addWidget(wndRight_2, 5, 1, 1, 6);
    gridLayout_4->addWidget(labChannel_2, 6, 0);
    // Ends at column 4, which leaves column 5 of this row free for the save and cancel buttons.
    gridLayout_4->addWidget(frame_2, 6, 1, 1, 4);

    gridLayout_2 = new QGridLayout(frame_2);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setSpacing(0);
    gridLayout_2->setContentsMargins(1, 1, 1, 1);
    verticalLayout_4 = new QVBoxLayout();
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    verticalLayout_4->setSpacing(0);
    // Keep this order in step with the trees of stackedChannel_2, as on the display page.
    for (QPushButton* button : {btnPreview_2, btnPlayback_2, btnBackup_2, btnPTZ_2, btnEfocus_2}) {
        button->setMinimumSize(109, 40);
        verticalLayout_4->addWidget(button);
    }
    // Both spacers expand and share the height below the buttons, which therefore stay at the top.
    verticalLayout_4->addItem(Spacer(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    verticalLayout_4->addItem(Spacer(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    gridLayout_2->addLayout(verticalLayout_4, 0, 0);
    gridLayout_2->addWidget(stackedChannel_2, 0, 1);

    verticalLayout_7 = new QVBoxLayout();
    verticalLayout_7->setObjectName(QStringLiteral("verticalLayout_7"));
    verticalLayout_7->setSpacing(6);
    // The expanding spacer above the button row pushes save and cancel down to the lower end of
    // the frame beside them.
    verticalLayout_7->addItem(Spacer(150, 37, QSizePolicy::Minimum, QSizePolicy::Expanding));
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(6);
    int buttonsTop = 0, buttonsRight = 0, buttonsBottom = 0;
    // Only the left margin is set to a value of its own; the other three are read and passed back
    // as they were.
    horizontalLayout_2->getContentsMargins(nullptr, &buttonsTop, &buttonsRight, &buttonsBottom);
    horizontalLayout_2->setContentsMargins(6, buttonsTop, buttonsRight, buttonsBottom);
    for (QPushButton* button : {btnSave, btnCancel}) {
        button->setFixedSize(70, 24);
        horizontalLayout_2->addWidget(button);
    }
    verticalLayout_7->addLayout(horizontalLayout_2);
    gridLayout_4->addLayout(verticalLayout_7, 6, 5);
}

// Running this again overwrites what the labels show with the placeholder texts and clears the
// remark field, so the real contents have to be set afterwards.
void CUserClass::retranslateUi(QWidget* form)
{
    form->setWindowTitle(Translate("CUser"));
    for (QLabel* label : {labTitle, labTitle_2, labRemake_1, labName_1, linename_1, labChannel_1, lineRole_1, labRole_1,
                          lineRemark_1, labMenuRight_1, labRole_2, labPassword_2, labConfirm_2, labChannel_2,
                          labRemark_2, labMenuRight_2})
        label->setText(Translate("TextLabel"));
    for (QPushButton* button : {btnPreview_1, btnPlayback_1, btnBackup_1, btnPTZ_1, btnEfocus_1, btnPreview_2,
                                btnPlayback_2, btnBackup_2, btnPTZ_2, btnEfocus_2, btnSave, btnCancel})
        button->setText(Translate("PushButton"));
    checkRightAll_2->setText(Translate("CheckBox"));
    // These are at most 18 pixels square and carry no text.
    for (QPushButton* button : {btnAddRole, btnAddUser, btnDel})
        button->setText(QString());
    // Unlike the other captions of the edit page, labName_2 starts empty, together with the three
    // bars.
    for (QLabel* label : {labName_2, labGrade1_2, labGrade2_2, labGrade3_2})
        label->setText(QString());
    // An empty document replaces whatever the field held, typed text included.
    lineRemark_2->setHtml(QString());
}
