/*
 * Keeps the window layouts the grids choose from and converts them between rectangles in raster
 * lines and a grid of marks with doubled indexes. The process-wide manager is created on first use
 * and looks for its skin and organisation folders beside the program folder. LoadLayouts must run
 * after that to fill the two layout tables. MakeLayoutIcon takes a layout from them, checks it,
 * turns it into marks and draws the inner lines; MarksToLayout goes the other way, from marks back
 * to windows.
 */
#include "SplitLayoutManager.h"

#include "XMLSplitInfo.h"
#include "widgets/CSkinStyleSheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QSettings>

namespace {

// Returns the pointer by reference, so creating, releasing and resetting the manager all work on
// the same variable.
SplitLayoutManager*& Instance()
{
    static SplitLayoutManager* instance = nullptr;
    return instance;
}

// The absolute path of relative seen from folder, or empty when it does not exist.
QString ExistingFolder(const QString& folder, const QString& relative)
{
    QDir dir(folder);
    if (!dir.cd(relative))
        return QString();
    return dir.absolutePath();
}

// Fills row by row, so window n lies in row n / size and column n % size: with size 4, window 5 is
// {1, 1, 2, 2}.
SplitLayout SingleCells(int size)
{
    SplitLayout layout;
    layout.row = layout.col = size;
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c)
            layout.wnds.push_back({r, c, r + 1, c + 1});
    layout.count = static_cast<int>(layout.wnds.size());
    return layout;
}

// Takes count from the list itself, so the two agree as IsValidLayout demands.
SplitLayout Windows(int row, int col, std::vector<SplitWndRect> wnds)
{
    SplitLayout layout;
    layout.row = row;
    layout.col = col;
    layout.wnds = std::move(wnds);
    layout.count = static_cast<int>(layout.wnds.size());
    return layout;
}

}  // namespace

SplitLayoutManager* SplitLayoutManager::GetInstance()
{
    if (!Instance())
        Instance() = new SplitLayoutManager(QCoreApplication::applicationDirPath());
    return Instance();
}

void SplitLayoutManager::ReleaseInstance()
{
    delete Instance();
    Instance() = nullptr;
}

// Pointers from an earlier GetInstance are no longer valid after this, and the layout tables are
// empty until LoadLayouts runs.
SplitLayoutManager* SplitLayoutManager::ResetInstance(const QString& applicationFolder)
{
    ReleaseInstance();
    Instance() = new SplitLayoutManager(applicationFolder);
    return Instance();
}

SplitLayoutManager::SplitLayoutManager(const QString& applicationFolder)
{
    orgFolder = ExistingFolder(applicationFolder, "../Organization/");
    // Without an organisation folder there is no settings file and no layout file to look for.
    int configured = 0;
    if (!orgFolder.isEmpty()) {
        QSettings settings(orgFolder + "/Config.ini", QSettings::IniFormat);
        settings.setIniCodec("UTF-8");
        // A missing key gives 0, the same as no style chosen.
        configured = settings.value("style/style").toInt();
        splitInfoPath = orgFolder + "/SplitInfo.xml";
    }
    // If neither style is configured the name stays empty, and the skin folder becomes the parent
    // of the program folder, with the style sheets looked for in a Qss folder inside it.
    QString skinName;
    if (configured == 1) {
        style = 1;
        skinName = "ResourcesBlank";
    } else if (configured == 2) {
        style = 2;
        skinName = "ResourcesWhite";
    }
    skinFolder = ExistingFolder(applicationFolder, "../" + skinName + "/");
    qssFolder = ExistingFolder(applicationFolder, "../" + skinName + "/Qss/");
}

// Gives 1, 4, 6, 8, 9, 16, 25, 36, 49 and 64 windows for indexes 0 to 9. Any other index gives an
// empty layout, which IsValidLayout refuses.
SplitLayout SplitLayoutManager::BuiltInLayout(int index)
{
    switch (index) {
    case 0: return Windows(6, 6, {{0, 0, 6, 6}});
    case 1: return Windows(6, 6, {{0, 0, 3, 3}, {0, 3, 3, 6}, {3, 0, 6, 3}, {3, 3, 6, 6}});
    case 2:
        // One window of 4 by 4 and five of 2 by 2 fill the raster: 16 + 5 * 4 = 36. The large one
        // comes first, so the first cell of a page gets it.
        return Windows(6, 6, {{0, 0, 4, 4}, {0, 4, 2, 6}, {2, 4, 4, 6}, {4, 0, 6, 2}, {4, 2, 6, 4}, {4, 4, 6, 6}});
    case 3:
        return Windows(4, 4, {{0, 0, 3, 3}, {0, 3, 1, 4}, {1, 3, 2, 4}, {2, 3, 3, 4},
                              {3, 0, 4, 1}, {3, 1, 4, 2}, {3, 2, 4, 3}, {3, 3, 4, 4}});
    case 4: {
        std::vector<SplitWndRect> wnds;
        for (int r = 0; r < 6; r += 2)
            for (int c = 0; c < 6; c += 2)
                wnds.push_back({r, c, r + 2, c + 2});
        return Windows(6, 6, wnds);
    }
    case 5: return SingleCells(4);
    case 6: return SingleCells(5);
    case 7: return SingleCells(6);
    case 8: return SingleCells(7);
    case 9: return SingleCells(8);
    default: return SplitLayout();
    }
}

// Checks the raster size, the count and the lines of each window. Windows that overlap or leave
// gaps still pass.
bool SplitLayoutManager::IsValidLayout(const SplitLayout& layout)
{
    // With at most 8 lines each way the doubled index reaches 16, which fits the 18 marks of a row
    // or column.
    if (layout.row < 1 || layout.row > kMaxRaster || layout.col < 1 || layout.col > kMaxRaster)
        return false;
    if (layout.count < 1 || layout.count != static_cast<int>(layout.wnds.size()))
        return false;
    if (layout.count > layout.row * layout.col)
        return false;
    for (const SplitWndRect& w : layout.wnds) {
        // A line before the first one only moves the window out of the area; the file keeps it.
        if (w.x1 >= w.x2 || w.y1 >= w.y2 || w.x2 > layout.row || w.y2 > layout.col)
            return false;
    }
    return true;
}

void SplitLayoutManager::LoadLayouts()
{
    // Above zero the tables stay as the loader left them; otherwise both get the built-in ten, so
    // the custom layouts start out equal to the normal ones.
    if (XMLSplitInfo::LoadSplitInfo() > 0)
        return;
    for (int i = 0; i < 10; ++i) {
        normalLayouts[i] = BuiltInLayout(i);
        customLayouts[i] = normalLayouts[i];
    }
}

// Raster line n becomes index 2n; window corners get 2 and the points between them 1. Window {0,
// 0, 3, 3} puts 2 at (0, 0), (0, 6), (6, 0) and (6, 6), and at least 1 along the lines joining
// them.
void SplitLayoutManager::LayoutToMarks(const SplitLayout& layout, SplitMarkGrid& grid)
{
    grid.rows = layout.row;
    grid.cols = layout.col;
    for (int r = 0; r <= 2 * grid.rows && r < kMarkSize; ++r)
        for (int c = 0; c <= 2 * grid.cols && c < kMarkSize; ++c)
            grid.marks[r][c] = 0;
    // Leaves a corner of a neighbouring window at 2. Corners overwrite a 1, so the order of the
    // windows does not matter.
    auto border = [&grid](int r, int c) {
        if (grid.marks[r][c] == 0)
            grid.marks[r][c] = 1;
    };
    for (int i = 0; i < layout.count && i < static_cast<int>(layout.wnds.size()); ++i) {
        const SplitWndRect& w = layout.wnds[i];
        const int t = 2 * w.x1, l = 2 * w.y1, b = 2 * w.x2, rt = 2 * w.y2;
        // IsValidLayout lets windows before the first line through; they would index outside the
        // marks, so they are left out here.
        if (t < 0 || l < 0 || b >= kMarkSize || rt >= kMarkSize)
            continue;
        grid.marks[t][l] = grid.marks[t][rt] = grid.marks[b][l] = grid.marks[b][rt] = 2;
        for (int c = l + 1; c < rt; ++c) {
            border(t, c);
            border(b, c);
        }
        for (int r = t + 1; r < b; ++r) {
            border(r, l);
            border(r, rt);
        }
    }
}

// Both ends count, and the first point must not lie after the second: a reversed line runs no step
// and returns true, as does a slanted one.
bool SplitLayoutManager::IsMarkLine(const SplitMarkGrid& grid, int r1, int c1, int r2, int c2)
{
    if (r1 == r2) {
        for (int c = c1; c <= c2; ++c)
            if (grid.marks[r1][c] < 1)
                return false;
        return true;
    }
    if (c1 == c2) {
        for (int r = r1; r <= r2; ++r)
            if (grid.marks[r][c1] < 1)
                return false;
        return true;
    }
    return true;
}

// Tries each vertex as a top left corner, goes right to a vertex with an edge below it, then down
// to the first vertex that closes a rectangle, and halves the indexes. Windows therefore come out
// ordered by their top left corner, not in the order they were marked.
void SplitLayoutManager::MarksToLayout(const SplitMarkGrid& grid, SplitLayout& layout)
{
    layout.row = grid.rows;
    layout.col = grid.cols;
    layout.count = 0;
    layout.wnds.clear();
    const int R = grid.rows, C = grid.cols;
    for (int r = 0; r < 2 * R; ++r) {
        for (int c = 0; c < 2 * C; ++c) {
            if (grid.marks[r][c] != 2)
                continue;
            bool open = true;
            for (int c2 = c + 1; c2 <= 2 * C && open; ++c2) {
                // A vertex without an edge below it cannot be the top right corner, so the search
                // goes on along the line.
                if (grid.marks[r][c2] == 2 && grid.marks[r + 1][c2] > 0) {
                    for (int r2 = r + 1; r2 <= 2 * R && open; ++r2) {
                        // A corner on the right side need not end the window. In the built-in
                        // layout of six, the search from (0, 0) passes (4, 8), where (4, 7) is 0,
                        // and closes at (8, 8) as {0, 0, 4, 4}.
                        if (grid.marks[r2][c2] == 2 && grid.marks[r2][c2 - 1] > 0 && grid.marks[r2][c] == 2
                            && IsMarkLine(grid, r, c, r, c2) && IsMarkLine(grid, r, c2, r2, c2)
                            && IsMarkLine(grid, r, c, r2, c) && IsMarkLine(grid, r2, c, r2, c2)) {
                            layout.wnds.push_back({r / 2, c / 2, r2 / 2, c2 / 2});
                            ++layout.count;
                            open = false;
                        } else if (grid.marks[r2][c2] == 0) {
                            // The right side breaks off here, so this top left corner is given up,
                            // wider tries included.
                            open = false;
                        }
                    }
                } else if (grid.marks[r][c2] == 0) {
                    open = false;
                }
            }
        }
    }
}

// A bad index or an invalid layout gives an icon of plain background.
QPixmap SplitLayoutManager::MakeLayoutIcon(int kind, int index, const QString& background, const QString& line) const
{
    // A default QSize is invalid, so icons are 30 by 30 until iconSize is set.
    QPixmap pixmap(iconSize.isValid() ? iconSize : QSize(30, 30));
    pixmap.fill(QColor(background));
    if (index < 0 || index > 9)
        return pixmap;
    const SplitLayout layout = kind != 0 ? customLayouts[index] : normalLayouts[index];
    // Also keeps rows and columns above 0 for the divisions below.
    if (!IsValidLayout(layout))
        return pixmap;
    SplitMarkGrid grid;
    LayoutToMarks(layout, grid);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(line), 1));
    const double sx = double(pixmap.width()) / grid.cols;
    const double sy = double(pixmap.height()) / grid.rows;
    // Halves the mark index before scaling: on a 30 pixel wide icon with 6 columns, index 6 lands
    // at 6 / 2 * 5 = 15.
    auto pixel = [sx, sy](int r, int c) { return QPoint(int(c / 2.0 * sx), int(r / 2.0 * sy)); };
    const int R2 = 2 * grid.rows, C2 = 2 * grid.cols;
    for (int r = 0; r <= R2; ++r) {
        for (int c = 0; c <= C2; ++c) {
            if (grid.marks[r][c] != 2)
                continue;
            // Stops at the next vertex, so a long line is drawn piece by piece and no piece twice.
            // Lines on the outer border are skipped.
            for (int c2 = c + 1; c2 <= C2; ++c2) {
                if (grid.marks[r][c2] == 0)
                    break;
                if (grid.marks[r][c2] == 2) {
                    if (r != 0 && r != R2)
                        painter.drawLine(pixel(r, c), pixel(r, c2));
                    break;
                }
            }
            for (int r2 = r + 1; r2 <= R2; ++r2) {
                if (grid.marks[r2][c] == 0)
                    break;
                if (grid.marks[r2][c] == 2) {
                    if (c != 0 && c != C2)
                        painter.drawLine(pixel(r, c), pixel(r2, c));
                    break;
                }
            }
        }
    }
    return pixmap;
}

QPixmap SplitLayoutManager::SplitPixmapH(const QString& path, int frames, int frame)
{
    if (path.isEmpty() || frames < 1)
        return QPixmap();
    QPixmap picture(path);
    if (picture.isNull())
        return QPixmap();
    // Whole pixels only: 100 pixels in 3 frames give 33 each, frame 1 starts at 33 and the last
    // pixel is unused.
    const int width = picture.width() / frames;
    return picture.copy(width * frame, 0, width, picture.height());
}

QString SplitLayoutManager::ReadStyleSheet(const QString& name) const
{
    if (qssFolder.isEmpty())
        return QString();
    return CSkinStyleSheet::Load(name);
}
