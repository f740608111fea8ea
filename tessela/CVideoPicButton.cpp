/*
 * Shows a picture by state number: 0 normal, 1 hover, 2 pressed, 3 disabled, plus 4 when checked.
 * The event handlers keep the hover and press flags, work out the number and leave the drawing to
 * ShowState. SetPicture has to be called first, and after setCheckable, because it loads four or
 * eight pictures accordingly; until then ShowState returns at once.
 */
#include "CVideoPicButton.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QSettings>

namespace {

// The order is the state number, so entries must not be moved.
const char* const kPictureKeys[] = {"Normal", "Hover", "Click", "Disable",
                                    "CheckNormal", "CheckHover", "CheckClick", "CheckDisable"};
const char* const kColourKeys[] = {"FontNormal", "FontHover", "FontClick", "FontDisable"};

}  // namespace

CVideoPicButton::CVideoPicButton(QWidget* parent) : QToolButton(parent)
{
    const QString program = QCoreApplication::applicationDirPath();
    QDir dir(program);
    // cd fails when the folder does not exist; the program's own folder then serves instead.
    m_buttonsFolder = dir.cd("../Resources/buttons/") ? dir.absolutePath() : program;
}

void CVideoPicButton::ShowState(int state)
{
    // A button loaded with four pictures has none for states 4 to 7; such a request leaves the
    // current look.
    if (m_pictures.size() < 4 || state > 7 || state < 0 || state >= m_pictures.size())
        return;
    m_shownState = state;
    // Checked looks share the colours of the unchecked ones: state 6 uses colour 2.
    const QString colour = m_hasColours ? m_colours.value(state % 4) : QString();
    if (!m_styleSheetPictures) {
        if (m_hasColours)
            setStyleSheet("QToolButton{ color:" + colour + "}");
        const QPixmap picture(m_pictures[state]);
        // A picture that cannot be loaded leaves the previous background in place.
        if (!picture.isNull()) {
            QPalette look = palette();
            look.setBrush(backgroundRole(),
                          QBrush(picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
            setPalette(look);
            setAutoFillBackground(true);
        }
    } else if (m_hasColours) {
        setStyleSheet("QToolButton{ color:" + colour + ";background-image:url(" + m_pictures[state] + ")}");
    } else {
        setStyleSheet("QToolButton{background-image:url(" + m_pictures[state] + ")}");
    }
}

void CVideoPicButton::SetPicture(const QString& group, bool styleSheetPictures, const QString& fileName)
{
    QSettings file(m_buttonsFolder + "/" + fileName, QSettings::IniFormat);
    QStringList pictures;
    const int count = isCheckable() ? 8 : 4;
    // A missing key still adds an entry, just the folder path, so the positions keep matching the
    // states.
    for (int i = 0; i < count; ++i)
        pictures << m_buttonsFolder + "/" + file.value(group + "/" + kPictureKeys[i]).toString();
    const QString normalColour = file.value(group + "/FontNormal").toString();
    // FontNormal decides for all four colours; without it, colours from an earlier call remain.
    if (!normalColour.isEmpty()) {
        m_colours.clear();
        for (const char* key : kColourKeys)
            m_colours << file.value(group + "/" + key).toString();
        m_hasColours = true;
    }
    m_styleSheetPictures = styleSheetPictures;
    m_pictures = pictures;
    m_checkable = isCheckable();
    // SetPicture may be called again to change pictures; UniqueConnection keeps the slot from
    // being connected twice.
    if (m_checkable)
        connect(this, SIGNAL(toggled(bool)), this, SLOT(on_clicked(bool)), Qt::UniqueConnection);
    ShowState(m_checkable && isChecked() ? 4 : 0);
}

void CVideoPicButton::SetPicEnabled(bool enable)
{
    ShowState(CheckedBase() + (enable ? 0 : 3));
    setEnabled(enable);
}

void CVideoPicButton::on_clicked(bool bcheck)
{
    // On a click, toggled is emitted inside QToolButton::mouseReleaseEvent, after the handler
    // below has drawn its look. The pressed look of the new side therefore stays until the next
    // enter, leave, press or resize.
    ShowState(bcheck ? 6 : 2);
}

void CVideoPicButton::enterEvent(QEvent* event)
{
    m_hovered = true;
    if (isEnabled())
        ShowState(CheckedBase() + 1);
    QToolButton::enterEvent(event);
}

void CVideoPicButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    // A button still held keeps its pressed look while the cursor is outside.
    if (isEnabled())
        ShowState(CheckedBase() + (m_pressed ? 2 : 0));
    QToolButton::leaveEvent(event);
}

void CVideoPicButton::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    ShowState(CheckedBase() + 2);
    QToolButton::mousePressEvent(event);
}

void CVideoPicButton::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = false;
    if (isEnabled())
        ShowState(CheckedBase() + (m_hovered ? 1 : 0));
    QToolButton::mouseReleaseEvent(event);
}

void CVideoPicButton::resizeEvent(QResizeEvent* event)
{
    // Disabled outranks pressed, and pressed outranks hover. The look is drawn again because the
    // picture is scaled to the button's size.
    const int look = !isEnabled() ? 3 : m_pressed ? 2 : m_hovered ? 1 : 0;
    ShowState(CheckedBase() + look);
    QToolButton::resizeEvent(event);
}
