#pragma once
// SplitInfo.xml: the ten normal and ten custom layouts of the split-layout manager.

#include <QObject>

class XMLSplitInfo : public QObject {
    Q_OBJECT
public:
    // 1 read; 0 no usable file or a section missing; -201 no root; -401 an attribute missing.
    static int LoadSplitInfo();
    // Writes all twenty layouts; false when the file could not be written (the old one then stays).
    static bool SaveSplitInfo();
};
