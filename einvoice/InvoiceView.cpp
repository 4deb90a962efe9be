/*
 * Turns an invoice XML and an XSLT into HTML with libxml2 and libxslt. Both inputs first pass
 * UblTrReader::checkXml. A one-time global setup forbids file and network access and refuses
 * outside loads. Each call routes libxml2 and libxslt messages into a thread-local buffer, which
 * becomes the detail of any thrown Error. The transformation then runs with a context-level copy
 * of the forbidding preferences and a bound on template depth. Every libxml object is held by a
 * unique_ptr with its own deleter, so each throw frees what was made.
 */
#include "InvoiceView.h"
#include "EInvoice.h"
#include "UblTrReader.h"

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/documents.h>
#include <libxslt/xsltutils.h>

#include <memory>
#include <mutex>

namespace einvoice {

namespace {

struct DocFree { void operator()(xmlDocPtr d) const { xmlFreeDoc(d); } };
struct StyleFree { void operator()(xsltStylesheetPtr s) const { xsltFreeStylesheet(s); } };
struct ContextFree { void operator()(xsltTransformContextPtr c) const { xsltFreeTransformContext(c); } };
struct PrefsFree { void operator()(xsltSecurityPrefsPtr p) const { xsltFreeSecurityPrefs(p); } };
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// libxml2 and libxslt report through global callbacks: gathered here per call.
thread_local QString *t_messages = nullptr;

// printf-style callback. The buffer cuts each message to 511 bytes, and nothing more is added once
// 4000 characters are gathered. When no render on this thread has set t_messages, it does nothing.
void collect(void *, const char *format, ...)
{
    if (!t_messages || t_messages->size() > 4000)
        return;
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    *t_messages += QString::fromUtf8(buffer);
}

void collectStructured(void *, xmlErrorPtr e)
{
    if (t_messages && e && e->message && t_messages->size() <= 4000)
        *t_messages += QString::fromUtf8(e->message);
}

// The caller owns the returned preferences. The default set made in setUp lives for the whole
// process; the per-context set is freed by PrefsFree.
xsltSecurityPrefsPtr lockedPrefs()
{
    xsltSecurityPrefsPtr p = xsltNewSecurityPrefs();
    for (xsltSecurityOption o : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                 XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(p, o, xsltSecurityForbid);
    return p;
}

// Loads nothing from outside: xsl:import, xsl:include and document() of another file.
xmlDocPtr refuseLoad(const xmlChar *, xmlDictPtr, int, void *, xsltLoadType)
{
    return nullptr;
}

// The global libxml and libxslt state is set once per process, however many threads render.
void setUp()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        exsltRegisterAll();
        // Stylesheet imports are checked against the default preferences, not a context's.
        xsltSetDefaultSecurityPrefs(lockedPrefs());
        xsltSetLoaderFunc(refuseLoad);
    });
}

Doc parseXml(const QByteArray &bytes, const QString &what)
{
    // Neither entity substitution nor DTD loading nor network: UblTrReader::checkXml has
    // already refused any DTD, this is the second lock.
    const int options = XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOWARNING;
    Doc d(xmlReadMemory(bytes.constData(), int(bytes.size()), "noname.xml", nullptr, options));
    if (!d)
        throw Error(QStringLiteral("%1 okunamadı.").arg(what), *t_messages);
    return d;
}

} // namespace

QByteArray InvoiceView::renderHtml(const QByteArray &xml, const QByteArray &xslt)
{
    UblTrReader::checkXml(xml);
    try {
        // The stylesheet's refusal is rewrapped so the user sees that it concerns the view file;
        // the reader's detail is kept.
        UblTrReader::checkXml(xslt);
    } catch (const Error &e) {
        throw Error(QStringLiteral("Faturanın görünüm dosyası (XSLT) okunmadı: %1").arg(e.sentence()), e.detail());
    }
    setUp();
    QString messages;
    t_messages = &messages;
    // Restores the global callbacks and clears the buffer pointer on every exit, throws included.
    // Without this, a later callback would write into the destroyed local messages.
    struct Reset { ~Reset() { t_messages = nullptr; xmlSetGenericErrorFunc(nullptr, nullptr); xmlSetStructuredErrorFunc(nullptr, nullptr); xsltSetGenericErrorFunc(nullptr, nullptr); } } reset;
    xmlSetGenericErrorFunc(nullptr, collect);
    xmlSetStructuredErrorFunc(nullptr, collectStructured);
    xsltSetGenericErrorFunc(nullptr, collect);

    Doc styleDoc = parseXml(xslt, QStringLiteral("Faturanın görünüm dosyası (XSLT)"));
    // The stylesheet takes over its document.
    std::unique_ptr<xsltStylesheet, StyleFree> style(xsltParseStylesheetDoc(styleDoc.get()));
    if (!style)
        throw Error(QStringLiteral("Faturanın görünüm dosyası (XSLT) geçerli bir XSLT değil."), messages);
    // Released only after parsing has succeeded, so from here on the stylesheet alone frees the
    // document.
    styleDoc.release();

    Doc doc = parseXml(xml, QStringLiteral("Fatura"));
    std::unique_ptr<xsltTransformContext, ContextFree> ctx(xsltNewTransformContext(style.get(), doc.get()));
    if (!ctx)
        throw Error(QStringLiteral("Fatura görüntülenemedi."), messages);
    std::unique_ptr<xsltSecurityPrefs, PrefsFree> prefs(lockedPrefs());
    xsltSetCtxtSecurityPrefs(prefs.get(), ctx.get());
    // Bounds template recursion, so a self-calling stylesheet stops with an error instead of going
    // ever deeper.
    ctx->maxTemplateDepth = 1000;

    Doc result(xsltApplyStylesheetUser(style.get(), doc.get(), nullptr, nullptr, nullptr, ctx.get()));
    // A transformation can end with errors and still hand back a document, so the context state is
    // checked as well.
    if (!result || ctx->state != XSLT_STATE_OK)
        throw Error(QStringLiteral("Fatura, görünüm dosyasıyla (XSLT) görüntülenemedi."), messages);
    xmlChar *text = nullptr;
    int length = 0;
    // The stylesheet's xsl:output decides the output method and encoding of the text.
    if (xsltSaveResultToString(&text, &length, result.get(), style.get()) != 0)
        throw Error(QStringLiteral("Fatura görüntülenemedi."), messages);
    // The text is copied into the QByteArray before it is freed with libxml's own allocator.
    QByteArray html(reinterpret_cast<const char *>(text), length);
    xmlFree(text);
    return html;
}

QByteArray InvoiceView::renderHtml(const QByteArray &xml)
{
    // The xml is parsed here to find the stylesheet, and then again by checkXml and by libxml2 in
    // the two-argument overload.
    return renderHtml(xml, UblTrReader::embeddedStylesheet(xml));
}

} // namespace einvoice
