#pragma once
// IPv4 address entry: four octet edits inside the frame of this edit, with painted dots between
// them. Focus runs on to the next octet when the current one can take no further digit.

#include <QLineEdit>

class COneIPLineEdit;

class CIPLineEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kOctets = 4;

    explicit CIPLineEdit(QWidget* parent = nullptr);

    // False for an index outside 0..3 or a negative value.
    bool SetSection(int value, int index);
    // -1 for an index outside 0..3; 0 for an empty or non-numeric octet.
    qint64 GetSection(int index) const;
    QString GetText() const;
    bool HasEmptySection() const;
    COneIPLineEdit* Octet(int index) const { return m_octets[index]; }

    // Whether an octet with this text can take no further digit.
    static bool IsFull(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int IndexOf(const QObject* object) const;

    COneIPLineEdit* m_octets[kOctets] = {};
};
