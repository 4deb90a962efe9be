/*
 * Stores a layout map as one indented JSON object; reading gives an empty result on any failure,
 * while saving throws.
 */
#include "LayoutFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <stdexcept>

namespace ui {

std::optional<QVariantMap> LayoutFile::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromJson(file.readAll());
}

std::optional<QVariantMap> LayoutFile::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // Well-formed JSON whose top level is not an object, such as an array, is refused too.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object().toVariantMap();
}

void LayoutFile::save(const QString &path, const QVariantMap &layout)
{
    QSaveFile file(path);
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(layout)).toJson(QJsonDocument::Indented);
    // A short write counts as a failure; without a commit, QSaveFile leaves the old file as it
    // was.
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Tablo düzeni kaydedilemedi: %1").arg(path).toStdString());
}

} // namespace ui
