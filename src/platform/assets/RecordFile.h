#pragma once
// Reading one data file whose top-level object is a record with a field table (settings, level
// records, materials, curve assets): parse, then fill a fresh T field by field.

#include <memory>
#include <string>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/FieldCodec.h"

namespace eng {

// Parses the file and fills `record` through `fields`. Throws AssetError naming the file and the JSON
// path of the first bad field.
void ReadRecordInto(AssetDatabase& db, const std::string& path, const FieldSet& fields, void* record);

// Same, into a fresh T.
template <class T>
std::shared_ptr<T> ReadRecordFile(AssetDatabase& db, const std::string& path) {
    auto record = std::make_shared<T>();
    ReadRecordInto(db, path, FieldsOf<T>(), record.get());
    return record;
}

}  // namespace eng
