#pragma once
// Reading one data file whose top-level object is a record with a field table (settings, level
// records, materials, curve assets): parse, then fill a fresh T field by field.

#include <memory>
#include <string>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/FieldCodec.h"
#include "platform/assets/JsonReader.h"

namespace eng {

// Throws AssetError naming the file and the JSON path of the first bad field.
template <class T>
std::shared_ptr<T> ReadRecordFile(AssetDatabase& db, const std::string& path) {
    auto doc = JsonReader::ParseFile(db.Resolve(path).string(), path);
    auto record = std::make_shared<T>();
    LoadContext ctx(path, &db);
    JsonReader reader(doc, "", ctx);
    FieldsOf<T>().ReadObject(record.get(), reader);
    return record;
}

}  // namespace eng
