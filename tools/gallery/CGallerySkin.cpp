/*
 * Points the client's global context and language object at the staged tree, then gives the
 * application the style sheet of the chosen skin.
 */
#include "CGallerySkin.h"

#include <QApplication>
#include <QFile>

#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "widgets/CSkinStyleSheet.h"

void CGallerySkin::UseLanguage(const QString& stage)
{
    CInitLanguage::GetInstance()->SetRootPath(stage + "/bin");
    CInitLanguage::GetInstance()->SetLanguage(QStringLiteral("en"));
}

void CGallerySkin::Use(const QString& stage, const Skin& skin)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    context->Style = skin.style;
    context->ResourcePath = stage + "/" + skin.folder;
    context->QssPath = context->ResourcePath + "/Qss";
    // As the client does at start-up.
    qApp->setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/mystylesheet.qss")));
}

QString CGallerySkin::UseArguments(const QStringList& arguments)
{
    const QString stage = arguments.value(1);
    UseLanguage(stage);
    // A second argument of 2 picks kSkins[1]; 1, a missing argument or text that is no number
    // picks kSkins[0].
    Use(stage, kSkins[arguments.value(2).toInt() == 2 ? 1 : 0]);
    return stage;
}
