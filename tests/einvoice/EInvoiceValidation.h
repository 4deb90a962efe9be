#pragma once
// Runs a document through both published validation steps, as an integrator's
// upload would: the UBL 2.1 schema (xmllint) and the UBL-TR rules compiled to
// XSLT (xsltproc). The material lives under tests/einvoice/rules.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace einvoice_test {

struct Validation
{
    bool ran = false;  // both tools were found and ran
    QString errors;    // empty when both steps passed
};

inline Validation validate(const QByteArray &xml)
{
    Validation v;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("fatura.xml"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size()) {
            v.errors = QStringLiteral("cannot write ") + file;
            return v;
        }
    }
    const QString rules = QStringLiteral(EINVOICE_RULES_DIR);

    QProcess schema;
    schema.start(QStringLiteral("xmllint"),
                 {QStringLiteral("--noout"), QStringLiteral("--schema"),
                  rules + QStringLiteral("/ubl-2.1/xsdrt/maindoc/UBL-Invoice-2.1.xsd"), file});
    if (!schema.waitForFinished(120000) || schema.exitStatus() != QProcess::NormalExit) {
        v.errors = QStringLiteral("xmllint did not run: ") + schema.errorString();
        return v;
    }
    if (schema.exitCode() != 0)
        v.errors += QStringLiteral("schema:\n") + QString::fromUtf8(schema.readAllStandardError());

    QProcess rulesRun;
    rulesRun.start(QStringLiteral("xsltproc"),
                   {rules + QStringLiteral("/gib-schematron/ubltr-schematron-xslt1.xsl"), file});
    if (!rulesRun.waitForFinished(120000) || rulesRun.exitStatus() != QProcess::NormalExit) {
        v.errors += QStringLiteral("xsltproc did not run: ") + rulesRun.errorString();
        return v;
    }
    v.ran = true;
    if (rulesRun.exitCode() != 0)
        v.errors += QStringLiteral("xsltproc failed:\n") + QString::fromUtf8(rulesRun.readAllStandardError());
    const QStringList lines = QString::fromUtf8(rulesRun.readAllStandardOutput()).split(u'\n');
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1String("<?xml")))
            continue;
        v.errors += QStringLiteral("rules: ") + t + u'\n';
    }
    return v;
}

} // namespace einvoice_test
