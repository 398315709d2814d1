/*
 * Parses a data file and fills a caller's record in place, keeping the parsed document only until
 * the read ends.
 */
#include "platform/assets/RecordFile.h"

#include "platform/assets/JsonReader.h"

namespace eng {

void ReadRecordInto(AssetDatabase& db, const std::string& path, const FieldSet& fields, void* record) {
    const nlohmann::json doc = JsonReader::ParseFile(db.Resolve(path).string(), path);
    LoadContext ctx(path, &db);
    JsonReader reader(doc, "", ctx);
    fields.ReadObject(record, reader);
}

}  // namespace eng
