#pragma once
// Makes one skin of the staged tree the client's current skin: the context's skin values, the
// client-wide style sheet, and the English language file.

#include <QString>
#include <QStringList>

class CGallerySkin {
public:
    struct Skin {
        int style;
        const char* folder;
    };
    static constexpr Skin kSkins[] = {{1, "ResourcesBlank"}, {2, "ResourcesWhite"}};

    // `stage`: the runnable tree holding the skin folders, bin/ and Language/.
    static void UseLanguage(const QString& stage);
    static void Use(const QString& stage, const Skin& skin);
    // A shots program's "STAGE SKIN(1|2)" arguments: the language and that skin; returns the stage.
    static QString UseArguments(const QStringList& arguments);
};
