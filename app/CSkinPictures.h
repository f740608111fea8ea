#pragma once
// The pictures of the skin folder that the device trees and the main window's title and tab bars
// draw, loaded together, and the small picture helpers of the pages' buttons and tabs.

#include <cstdint>

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>

class QIcon;

class CSkinPictures {
public:
    static constexpr int kTreeIconKinds = 7;
    static constexpr int kTreeIconStates = 4;

    CSkinPictures();
    ~CSkinPictures();
    CSkinPictures(const CSkinPictures&) = delete;
    CSkinPictures& operator=(const CSkinPictures&) = delete;

    // Drops what was loaded and loads the tree icons and title-bar pictures below `resourcePath`.
    void LoadImagesFrom(const QString& resourcePath);
    // The skin folder of the last load; empty before the first.
    const QString& ImagesFolder() const { return m_folder; }
    // Null for a kind and state that no icon serves.
    QIcon* GetTreeIcon(int kind, int state) const;

    static QString TreeIconPath(const QString& resourcePath, const QString& name);
    // Frame `index` of `count` frames side by side (H) or stacked (V); empty for an empty path,
    // a count below 1 or a picture that does not load.
    static QPixmap SplitPixmapH(const QString& path, int count, int index);
    static QPixmap SplitPixmapV(const QString& path, int count, int index);
    // The picture fitted into 100 x 64 with `caption` in `colour` across its bottom 20 rows; empty
    // when the picture does not load.
    static QPixmap MakeTabPixmap(const QString& path, const QString& caption, Qt::GlobalColor colour);
    // The caption's font family for a language of the language list.
    static QString TabCaptionFamily(int languageIndex);

    // Owned; in loading order.
    QList<QIcon*> TreeIcons;
    // Kind x state -> position in TreeIcons; -1 where no icon serves.
    int32_t TreeIconIndex[kTreeIconKinds][kTreeIconStates];

    QImage AddTabImage, TabListImage, TitleImage, BlankImage, CloseImage, MinImage, MaxImage, UserImage,
        SettingImage, CpuImage, AlarmVoiceOnImage, AlarmWarningImage;
    // Hovered ("_pass") forms and the alternates the title bar switches to.
    QImage AddTabPassImage, TabListPassImage, ClosePassImage, MinPassImage, MaxPassImage, ReinstateImage,
        ReinstatePassImage, UserPassImage, SettingPassImage, CpuRedImage, AlarmVoiceOffImage;

private:
    static QPixmap SplitPixmap(const QString& path, int count, int index, Qt::Orientation laid);
    void ClearTreeIcons();
    void LoadTreeIcons();
    void LoadTitleImages();

    QString m_folder;
};
