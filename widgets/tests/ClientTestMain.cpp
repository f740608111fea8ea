// GoogleTest under a widget application, with the staged English language file current, so that
// widgets show the texts a user sees.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/CInitLanguage.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (const char* stage = std::getenv("RURIVI_STAGE")) {
        CInitLanguage::GetInstance()->SetRootPath(QString::fromLocal8Bit(stage) + "/bin");
        CInitLanguage::GetInstance()->SetLanguage(QStringLiteral("en"));
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
