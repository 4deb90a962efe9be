#include "ColumnWidths.h"

#include <algorithm>
#include <cmath>

namespace sheet {

namespace {

constexpr int kMinChars = 8;
constexpr int kMaxChars = 60;

int numberChars(double value)
{
    // Grouped integer digits, sign and two decimals: the common money format.
    const double magnitude = std::fabs(value);
    const int digits = magnitude < 1 ? 1 : int(std::floor(std::log10(magnitude))) + 1;
    return digits + (digits - 1) / 3 + 3 + (value < 0 ? 1 : 0);
}

} // namespace

ColumnWidths::ColumnWidths(int columns) : m_chars(columns, 0) {}

void ColumnWidths::addCaption(int column, const QString &caption)
{
    // Captions are bold, which runs a little wider.
    m_chars[column] = std::max(m_chars[column], int(caption.size() * 1.1) + 1);
}

void ColumnWidths::add(int column, const Cell &cell)
{
    int chars = 0;
    switch (cell.kind) {
    case Cell::Kind::Empty:
        return;
    case Cell::Kind::Text:
        // Only the widest line of a multi-line text matters, but a plain length is a fair guess
        // and costs nothing on long lists.
        chars = int(std::min<qsizetype>(cell.text.size(), kMaxChars));
        break;
    case Cell::Kind::Number:
        chars = numberChars(cell.number);
        break;
    case Cell::Kind::Date:
        chars = 10;
        break;
    case Cell::Kind::DateTime:
        chars = 19;
        break;
    }
    m_chars[column] = std::max(m_chars[column], chars);
}

double ColumnWidths::width(int column) const
{
    return std::clamp(m_chars[column] + 2, kMinChars, kMaxChars);
}

} // namespace sheet
