#pragma once

#include <QMap>
#include <QString>

#include <optional>

// A text-to-text map as kept in one user-defaults value: its compact JSON
// object text. Nine stored values use it (window tag caches, per-screen
// positions, sizes and auto-hide flags, the application order cache …).
using StringMap = QMap<QString, QString>;

// The JSON object text of the map; "[:]" when it cannot be encoded (stored
// data written by earlier versions holds that text, so it must stay).
QString mapRawValue(const StringMap& map);

// The map of a stored text; nothing when the text is not a JSON object whose
// members are all strings.
std::optional<StringMap> mapFromRawValue(const QString& text);

// `stored` with the entries that `wanted` changes against `seen` (what the
// program read before it changed its copy): those it adds or sets take its
// value, those it drops are removed, and every other entry of `stored`
// stays as it is. Another program's entries, written since `seen` was read,
// are kept that way.
StringMap withChangedEntries(const StringMap& stored, const StringMap& seen, const StringMap& wanted);
