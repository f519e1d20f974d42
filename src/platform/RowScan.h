#pragma once
// One row of a result walked row by row without holding the rows, each value as the engine's own
// UTF-8 text: for passes over very many rows that look at each once (Connection::scan).
#include <QByteArrayView>

class RawRow {
public:
    virtual ~RawRow() = default;
    virtual int columnCount() const = 0;
    virtual bool isNull(int column) const = 0;
    // The value as text (an integer in decimal); empty for null. Valid until the next row.
    virtual QByteArrayView text(int column) const = 0;

protected:
    RawRow() = default;
    RawRow(const RawRow&) = default;
    RawRow& operator=(const RawRow&) = default;
};
