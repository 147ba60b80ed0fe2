/*
 * Parses an XML property list into engine Values by recursive descent over QXmlStreamReader.
 * readElement dispatches on the tag name and recurses through readDict and readChildren for
 * containers. Each helper signals a malformed document with an empty optional, which parsePlist
 * turns into a null Value.
 */
#include "PlistReader.h"

#include <QXmlStreamReader>

#include <optional>

namespace engine {

namespace {

// Declared ahead because readDict and readChildren recurse into it.
std::optional<Value> readElement(QXmlStreamReader& xml);

// Reads children of the current element until its end tag.
bool readChildren(QXmlStreamReader& xml, ValueVector& out)
{
    while (xml.readNextStartElement()) {
        std::optional<Value> child = readElement(xml);
        if (!child)
            return false;
        out.push_back(std::move(*child));
    }
    return !xml.hasError();
}

std::optional<Value> readDict(QXmlStreamReader& xml)
{
    ValueMap map;
    while (xml.readNextStartElement()) {
        // A dict alternates key and value elements; anything else where a key is expected fails
        // the parse.
        if (xml.name() != QLatin1String("key"))
            return std::nullopt;
        const std::string key = xml.readElementText().toStdString();
        // readElementText leaves the reader on the key's end tag, so the next start element is its
        // value; a key without a value fails.
        if (xml.hasError() || !xml.readNextStartElement())
            return std::nullopt;
        std::optional<Value> value = readElement(xml);
        if (!value)
            return std::nullopt;
        // A repeated key keeps its later value.
        map[key] = std::move(*value);
    }
    if (xml.hasError())
        return std::nullopt;
    return Value(std::move(map));
}

std::optional<Value> readElement(QXmlStreamReader& xml)
{
    const auto name = xml.name();
    if (name == QLatin1String("dict"))
        return readDict(xml);
    if (name == QLatin1String("array")) {
        ValueVector items;
        if (!readChildren(xml, items))
            return std::nullopt;
        return Value(std::move(items));
    }
    if (name == QLatin1String("true") || name == QLatin1String("false")) {
        const bool value = name == QLatin1String("true");
        xml.skipCurrentElement();
        // skipCurrentElement consumes the element up to its end tag, so the parent's loop
        // continues with the next sibling.
        return xml.hasError() ? std::nullopt : std::optional<Value>(Value(value));
    }
    if (name == QLatin1String("string") || name == QLatin1String("date") || name == QLatin1String("data") ||
        name == QLatin1String("integer") || name == QLatin1String("real")) {
        const bool isInteger = name == QLatin1String("integer");
        const bool isReal = name == QLatin1String("real");
        const QString text = xml.readElementText();
        if (xml.hasError())
            return std::nullopt;
        if (isInteger)
            return Value(text.trimmed().toInt());
        if (isReal)
            return Value(text.trimmed().toDouble());
        // Dates and data are kept as their raw, untrimmed text.
        return Value(text.toStdString());
    }
    return std::nullopt;
}

} // namespace

Value parsePlist(const std::string& xmlText)
{
    QXmlStreamReader xml(QByteArray::fromStdString(xmlText));
    // The outermost element must be plist, and its first child is the root value.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist"))
        return {};
    if (!xml.readNextStartElement())
        return {};
    std::optional<Value> root = readElement(xml);
    if (!root)
        return {};
    // The rest of the document must be well formed too, or the file was cut short.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return {};
    return *root;
}

} // namespace engine
