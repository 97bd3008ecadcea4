#pragma once
// A tracker's persistent record: JSON under its own preference key, the key itself stored first
// as "playerPrefsKey".
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace Brisk::Analytics {

class AnalyticsData;

class AUserData {
public:
    virtual ~AUserData() = default;

    // Fills a brand-new record.
    virtual void InitializeUserData() {}
    virtual bool IsValid() const { return true; }
    // Adds this record's user properties.
    virtual void Populate(AnalyticsData& /*dictionary*/) const {}

    // Writes the record under its key (the store is not flushed here).
    void Save() const;
    std::string ToJsonText() const;
    // Reads the record from its JSON text; false when the text is not a JSON object.
    bool FromJsonText(std::string_view text);

    std::string playerPrefsKey;

protected:
    // Each record writes and reads its own fields after the key; a missing or mistyped field keeps
    // its current value.
    virtual void WriteFields(nlohmann::ordered_json& /*out*/) const {}
    virtual void ReadFields(const nlohmann::ordered_json& /*in*/) {}
    // Runs after a successful read.
    virtual void OnAfterRead() {}
};

}  // namespace Brisk::Analytics
