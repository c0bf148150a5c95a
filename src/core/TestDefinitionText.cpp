// A test's definition as the store keeps it: compact JSON whose keys QJsonObject writes in
// their sorted order, so that a definition always gives the same bytes. Reading trusts
// nothing: the text comes from a store that others write.

#include "core/TestDefinition.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace core {
namespace {

// The only version parse accepts; definitionObject writes it under "version", and parse compares
// any stored version with it before checking any other key.
constexpr int kVersion = 1;

// Pairs each enum value with its stored word; wordOf and Reader::word both search these lists from
// the start, so each value and each word must appear once for writing and reading to give back the
// same value.
template <class E> using Words = std::initializer_list<std::pair<E, const char*>>;
const Words<Content> kContents = {{Content::Imported, "imported"},
                                  {Content::Generated, "generated"}};
const Words<Mode> kModes = {{Mode::OneRecord, "one-record"},
                            {Mode::RecordsUntilTime, "records-until-time"}};
const Words<Feedback> kFeedbacks = {{Feedback::None, "none"},
                                    {Feedback::RedOnLeaving, "red-on-leaving"}};

// A value absent from the list gives an empty text, which Reader::word later matches with none of
// the listed words, so such a definition is written but cannot be read back.
template <class E> QString wordOf(const Words<E>& words, E value) {
    for (const auto& [each, word] : words)
        if (each == value)
            return QLatin1String(word);
    return {};
}

// Takes any value that tests as true when set and gives its content through *. An unset one is
// written as JSON null, which readMarks and readDefinition read back as unset; a set one is
// written as a JSON number.
QJsonValue optionalNumber(const auto& value) {
    return value ? QJsonValue(double(*value)) : QJsonValue(QJsonValue::Null);
}

// "accepts" is written through acceptsWord; readField turns it back with acceptsFromWord and fails
// when that gives no kind.
QJsonObject fieldObject(const FormField& field) {
    return {{QStringLiteral("caption"), field.caption},
            {QStringLiteral("limit"), field.limit},
            {QStringLiteral("accepts"), acceptsWord(field.accepts)}};
}

// These keys must be exactly those that parse passes to Reader::of, and the nested ones those of
// readNumbers and readMarks. A key added here and not there makes every written definition fail
// with an unknown key.
QJsonObject definitionObject(const TestDefinition& test) {
    QJsonArray fields;
    for (const FormField& field : test.fields)
        fields.append(fieldObject(field));
    const QJsonObject numbers = {{QStringLiteral("digits"), test.numbers.digits},
                                 {QStringLiteral("decimals"), test.numbers.decimals},
                                 {QStringLiteral("sign"), test.numbers.sign}};
    const QJsonObject marks = {{QStringLiteral("netKph"), optionalNumber(test.marks.netKph)},
                               {QStringLiteral("accuracy"), optionalNumber(test.marks.accuracy)}};
    return {{QStringLiteral("version"), kVersion},
            {QStringLiteral("name"), test.name},
            {QStringLiteral("fields"), fields},
            {QStringLiteral("content"), wordOf(kContents, test.content)},
            {QStringLiteral("numbers"), numbers},
            {QStringLiteral("seconds"), test.seconds},
            {QStringLiteral("mode"), wordOf(kModes, test.mode)},
            {QStringLiteral("feedback"), wordOf(kFeedbacks, test.feedback)},
            {QStringLiteral("marks"), marks},
            {QStringLiteral("attemptsPerDay"), optionalNumber(test.attemptsPerDay)},
            {QStringLiteral("practiceRecord"), test.practiceRecord}};
}

// A JSON object read with its keys checked: exactly the keys expected, each of the type asked.
class Reader {
public:
    // Checks run in this order: not an object, then any key outside keys, then any key of keys
    // absent. So {"a":1} read with keys {"b"} fails naming the unknown "a", not the missing "b". A
    // Reader that is returned has every listed key, so its getters never meet a missing one.
    static Expected<Reader> of(const QJsonValue& value, const QString& where,
                               std::initializer_list<const char*> keys) {
        if (!value.isObject())
            return Unexpected(QStringLiteral("%1 is not an object").arg(where));
        const QJsonObject object = value.toObject();
        QSet<QString> expected;
        for (const char* key : keys)
            expected.insert(QLatin1String(key));
        for (const QString& key : object.keys())
            if (!expected.contains(key))
                return Unexpected(QStringLiteral("%1 has an unknown key \"%2\"").arg(where, key));
        for (const QString& key : expected)
            if (!object.contains(key))
                return Unexpected(QStringLiteral("%1 lacks the key \"%2\"").arg(where, key));
        return Reader(object);
    }

    // Each typed getter fails with the key's name and the type it wanted when the JSON value has
    // another type.
    Expected<QString> text(const char* key) const {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isString())
            return Unexpected(wrongType(key, QStringLiteral("a text")));
        return value.toString();
    }

    Expected<bool> flag(const char* key) const {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isBool())
            return Unexpected(wrongType(key, QStringLiteral("true or false")));
        return value.toBool();
    }

    // QJsonValue holds every JSON number as a double; infinite and NaN values are turned away
    // along with non-numbers.
    Expected<double> number(const char* key) const {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isDouble() || !std::isfinite(value.toDouble()))
            return Unexpected(wrongType(key, QStringLiteral("a number")));
        return value.toDouble();
    }

    // Passes only finite numbers with no fraction and a magnitude up to INT_MAX: 3.0 gives 3,
    // while 3.5 and 3e10 both fail with the same "whole number" message.
    Expected<int> whole(const char* key) const {
        const Expected<double> value = number(key);
        if (!value || *value != std::trunc(*value) || std::abs(*value) > INT_MAX)
            return Unexpected(wrongType(key, QStringLiteral("a whole number")));
        return int(*value);
    }

    // True only for an explicit JSON null. Callers leave the optional unset on null and otherwise
    // read the key as a number, so "40" as a text still fails rather than counting as unset.
    bool isNull(const char* key) const { return object.value(QLatin1String(key)).isNull(); }

    // The comparison is exact, case included; a value that is not a text and an unlisted word give
    // the same "not a known word" failure.
    template <class E> Expected<E> word(const char* key, const Words<E>& words) const {
        const Expected<QString> value = text(key);
        if (value)
            for (const auto& [each, word] : words)
                if (*value == QLatin1String(word))
                    return each;
        return Unexpected(QStringLiteral("\"%1\" is not a known word").arg(QLatin1String(key)));
    }

    QJsonValue value(const char* key) const { return object.value(QLatin1String(key)); }

private:
    // Only of() builds a Reader, so every instance holds an object already checked against its key
    // list.
    explicit Reader(QJsonObject object) : object(std::move(object)) {}
    QString wrongType(const char* key, const QString& type) const {
        return QStringLiteral("\"%1\" is not %2").arg(QLatin1String(key), type);
    }
    QJsonObject object;
};

// Unwraps a step of reading into a variable, or returns its failure from the caller.
#define READ_OR_FAIL(target, step)                                                                 \
    {                                                                                              \
        auto read = (step);                                                                        \
        if (!read)                                                                                 \
            return Unexpected(read.error());                                                       \
        target = *read;                                                                            \
    }

// number is the field's 1-based place and is used only in messages.
Expected<FormField> readField(const QJsonValue& value, int number) {
    const Expected<Reader> reader =
        Reader::of(value, QStringLiteral("field %1").arg(number), {"caption", "limit", "accepts"});
    if (!reader)
        return Unexpected(reader.error());
    FormField field;
    READ_OR_FAIL(field.caption, reader->text("caption"));
    READ_OR_FAIL(field.limit, reader->whole("limit"));
    const Expected<QString> word = reader->text("accepts");
    // A failed text read becomes nullopt, so a non-text "accepts" and an unknown word end in the
    // same message.
    const std::optional<Accepts> kind = word ? acceptsFromWord(*word) : std::nullopt;
    if (!kind)
        return Unexpected(QStringLiteral("field %1 takes no known kind of text").arg(number));
    field.accepts = *kind;
    return field;
}

// The size is checked before any field is read; the first bad field stops reading, and its message
// is returned.
Expected<QList<FormField>> readFields(const QJsonValue& value) {
    if (!value.isArray() || value.toArray().size() > kMaxFields)
        return Unexpected(
            QStringLiteral("\"fields\" is not a list of at most %1 fields").arg(kMaxFields));
    QList<FormField> fields;
    const QJsonArray array = value.toArray();
    // i + 1 makes the messages count from one: array index 0 is reported as "field 1".
    for (qsizetype i = 0; i < array.size(); ++i) {
        const Expected<FormField> field = readField(array.at(i), int(i + 1));
        if (!field)
            return Unexpected(field.error());
        fields.append(*field);
    }
    return fields;
}

// Only each key's type is checked here; parse then passes the whole definition to validate.
Expected<NumberRule> readNumbers(const QJsonValue& value) {
    const Expected<Reader> reader =
        Reader::of(value, QStringLiteral("\"numbers\""), {"digits", "decimals", "sign"});
    if (!reader)
        return Unexpected(reader.error());
    NumberRule rule;
    READ_OR_FAIL(rule.digits, reader->whole("digits"));
    READ_OR_FAIL(rule.decimals, reader->whole("decimals"));
    READ_OR_FAIL(rule.sign, reader->flag("sign"));
    return rule;
}

Expected<PassMarks> readMarks(const QJsonValue& value) {
    const Expected<Reader> reader =
        Reader::of(value, QStringLiteral("\"marks\""), {"netKph", "accuracy"});
    if (!reader)
        return Unexpected(reader.error());
    PassMarks marks;
    // Null leaves netKph as PassMarks sets it by default; any other value must be a whole number.
    if (!reader->isNull("netKph"))
        READ_OR_FAIL(marks.netKph, reader->whole("netKph"));
    if (!reader->isNull("accuracy"))
        READ_OR_FAIL(marks.accuracy, reader->number("accuracy"));
    return marks;
}

// The first failing step returns at once, so a message names only the earliest bad key in this
// order, not every bad key.
Expected<TestDefinition> readDefinition(const Reader& reader) {
    TestDefinition test;
    READ_OR_FAIL(test.name, reader.text("name"));
    READ_OR_FAIL(test.fields, readFields(reader.value("fields")));
    READ_OR_FAIL(test.content, reader.word("content", kContents));
    READ_OR_FAIL(test.numbers, readNumbers(reader.value("numbers")));
    READ_OR_FAIL(test.seconds, reader.whole("seconds"));
    READ_OR_FAIL(test.mode, reader.word("mode", kModes));
    READ_OR_FAIL(test.feedback, reader.word("feedback", kFeedbacks));
    READ_OR_FAIL(test.marks, readMarks(reader.value("marks")));
    if (!reader.isNull("attemptsPerDay"))
        READ_OR_FAIL(test.attemptsPerDay, reader.whole("attemptsPerDay"));
    READ_OR_FAIL(test.practiceRecord, reader.flag("practiceRecord"));
    return test;
}

// Steps run as: size, JSON syntax, object, version, exact key set, types, then validate; each step
// relies on the ones before having passed.
Expected<TestDefinition> parse(const QByteArray& text) {
    // The length is checked before fromJson, so an oversized text never reaches the parser.
    if (text.size() > kMaxDefinitionBytes)
        return Unexpected(QStringLiteral("it is longer than %1 bytes").arg(kMaxDefinitionBytes));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return Unexpected(QStringLiteral("it is not valid JSON (%1)").arg(error.errorString()));
    if (!document.isObject())
        return Unexpected(QStringLiteral("it is not a JSON object"));
    // The version first: a later version may have keys this one does not know.
    const QJsonValue version = document.object().value(QLatin1String("version"));
    // A missing version or one that is not a number fails here too; 1.0 equals 1 and passes, while
    // 1.5 fails.
    if (!version.isDouble() || version.toDouble() != kVersion)
        return Unexpected(
            QStringLiteral("its version is not %1, the one this program reads").arg(kVersion));
    const Expected<Reader> reader =
        Reader::of(document.object(), QStringLiteral("the definition"),
                   {"version", "name", "fields", "content", "numbers", "seconds", "mode",
                    "feedback", "marks", "attemptsPerDay", "practiceRecord"});
    if (!reader)
        return Unexpected(reader.error());
    // On failure the read's own message is returned unchanged.
    const Expected<TestDefinition> test = readDefinition(*reader);
    if (!test)
        return test;
    // A definition whose types are all right can still fail here, and validate's message becomes
    // the reason.
    if (Expected<void> valid = validate(*test); !valid)
        return Unexpected(valid.error());
    return test;
}

#undef READ_OR_FAIL

} // namespace

// Compact output together with QJsonObject's sorted keys gives two equal definitions the same
// bytes.
QByteArray definitionText(const TestDefinition& definition) {
    return QJsonDocument(definitionObject(definition)).toJson(QJsonDocument::Compact);
}

// Every failure gets the same lead-in, for example "the test's stored definition cannot be read:
// it is not a JSON object".
Expected<TestDefinition> definitionFromText(const QByteArray& text) {
    Expected<TestDefinition> test = parse(text);
    if (!test)
        return Unexpected(
            QStringLiteral("the test's stored definition cannot be read: %1").arg(test.error()));
    return test;
}

} // namespace core
