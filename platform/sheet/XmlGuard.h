#pragma once
// Watches the bytes of one XML part on their way from the archive to the XML
// stream reader, which holds a whole token (a run of text, a tag with its
// attributes, a comment) in memory before it hands it on. The guard sees where
// each token begins and ends and refuses the part before the reader would hold
// one past its bound, so an archive that unpacks to gigabytes of a single text
// costs no more memory than a few megabytes.
//
// It also refuses what office programs never write and what would make the
// reader's work grow faster than the bytes it reads: a document type
// declaration (its entities expand text past any bound), nesting deeper than
// any document has, a tag with hundreds of attributes (the reader compares
// each with all the others), more than a hundred namespace declarations in
// scope (the reader looks through all of them for each name it meets), and
// encodings in which the guard could not tell markup from text (only UTF-8,
// UTF-16 and ASCII-based 8-bit encodings pass).

#include "SheetReader.h"

#include <QString>

#include <optional>
#include <vector>

namespace sheet {

class XmlGuard
{
public:
    // Units (bytes, or UTF-16 code units) one token may take.
    static constexpr qint64 kMaxToken = 4 * 1024 * 1024;
    static constexpr int kMaxDepth = 1000;
    static constexpr int kMaxAttributes = 256;
    static constexpr int kMaxNamespaces = 128;

    explicit XmlGuard(const QString &part) : m_part(part) {}

    // Looks at the next bytes of the part before the reader gets them. False once the
    // part is refused; refusal() then says why.
    bool take(const char *data, qint64 size);
    const std::optional<ReadError> &refusal() const { return m_refusal; }

private:
    enum class State { Text, Open, Tag, Quoted, Bang, CommentOpen, Comment, CData, Instruction };

    bool start(const char *data, qint64 size, qint64 *skip);
    bool step(char16_t c);
    bool declarationEnded();
    bool refuse(const QString &detail);
    bool tooLarge(const QString &detail);

    QString m_part;
    std::optional<ReadError> m_refusal;
    bool m_started = false;
    int m_width = 1;   // bytes per unit: 1 (UTF-8, 8-bit) or 2 (UTF-16)
    bool m_bigEndian = false;
    int m_pendingByte = -1; // first byte of a UTF-16 unit split between two reads

    State m_state = State::Text;
    qint64 m_length = 0; // units of the current token
    char16_t m_quote = 0;
    char16_t m_prev1 = 0, m_prev2 = 0; // the last two units within the token
    bool m_closing = false;             // the tag is an end tag
    int m_attributes = 0;
    QString m_name;          // the start of the attribute name being read
    bool m_nameEnded = false; // a space ended it; the next name character begins another
    int m_declarations = 0;   // namespace declarations of the tag being read
    std::vector<int> m_declared; // those of each open element
    int m_inScope = 0;

    // The XML declaration at the start of the part, kept to read its encoding.
    bool m_inDeclaration = false;
    qint64 m_units = 0; // units seen so far, to know what is at the start
    QString m_declaration;
};

} // namespace sheet
