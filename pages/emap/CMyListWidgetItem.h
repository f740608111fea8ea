#pragma once
// A tile of the edit page's picture strip: the map picture scaled to 130 x 90, its name and, as tool
// tip, its description. It refers to its IMG element, which the document owns.

#include <QListWidgetItem>

class TiXmlElement;

class CMyListWidgetItem : public QListWidgetItem {
public:
    static constexpr int kIconWidth = 130;
    static constexpr int kIconHeight = 90;

    // The tile for `element` when its picture loads from the maps folder; null otherwise.
    static CMyListWidgetItem* Make(TiXmlElement* element);

    TiXmlElement* Element() const { return m_element; }
    void SetElement(TiXmlElement* element) { m_element = element; }

private:
    TiXmlElement* m_element = nullptr;
};
