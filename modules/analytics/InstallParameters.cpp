/*
 * Holds two sets of attribution values, the first ever received and the latest, plus conversion
 * data found in the preference store, and turns them into user properties.
 * UpdateWithAdjustAttribution fills the sets, opens the gate on the first attribution and saves;
 * Populate later copies the values into a dictionary. The gate's completion is not among the
 * written fields, so OnAfterRead opens it again from the saved m_haveBeenReceived flag.
 */
#include "modules/analytics/InstallParameters.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/Preferences.h"
#include "modules/analytics/AnalyticsData.h"
#include "modules/analytics/AnalyticsJson.h"
#include "modules/analytics/TrackEventCacheData.h"

namespace Brisk::Analytics {
namespace {

using Json = nlohmann::ordered_json;

// An empty text counts as blank too, because all_of over no characters is true. The unsigned char
// parameter keeps isspace defined for bytes above 127.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

struct NetworkAlias {
    std::string_view network;
    std::string_view simplified;
};

// Matching is exact and case-sensitive. The array size must follow the list: an extra row does not
// compile, and a missing one leaves an empty pair at the end.
constexpr std::array<NetworkAlias, 15> kNetworkAliases{{
    {"Google Ads ACI", "googleadwords_int"},
    {"Google Ads ACE", "googleadwords_int"},
    {"Google Ads Pre-registration", "googleadwords_int"},
    {"Google Ads Shopping", "googleadwords_int"},
    {"Google Ads Search", "googleadwords_int"},
    {"Google Ads Display", "googleadwords_int"},
    {"Google Ads Video", "googleadwords_int"},
    {"Facebook Installs", "Facebook Ads"},
    {"Off-Facebook Installs", "Facebook Ads"},
    {"Instagram Installs", "Facebook Ads"},
    {"Facebook Messenger Installs", "Facebook Ads"},
    {"Snapchat Audience Network", "snapchat_int"},
    {"Snapchat Installs", "snapchat_int"},
    {"Twitter Installs", "Twitter"},
    {"Twitter Audience Platform", "Twitter"},
}};

}  // namespace

// For example "Instagram Installs" gives "Facebook Ads", while "instagram installs" is not in the
// table and comes back unchanged.
std::string InstallParameters::FromAdjust::NetworkNameSimplifier::Simplify(std::string_view network) {
    for (const NetworkAlias& alias : kNetworkAliases)
        if (alias.network == network) return std::string(alias.simplified);
    return std::string(network);
}

void InstallParameters::FromAdjust::Fill(const AdjustAttribution& a) {
    adid = a.adid;
    network = a.network;
    adgroup = a.adgroup;
    campaign = a.campaign;
    creative = a.creative;
    clickLabel = a.clickLabel;
    trackerName = a.trackerName;
    trackerToken = a.trackerToken;
    costType = a.costType;
    costCurrency = a.costCurrency;
    // A missing cost is stored as 0, so only m_haveCost tells it from a real cost of zero.
    costAmount = a.costAmount.value_or(0.0);
    m_haveCost = a.costAmount.has_value();
}

// With the suffix "init", "adid" becomes "adjust_adid_init", so the install and latest sets can go
// into one dictionary without overwriting each other.
void InstallParameters::FromAdjust::Populate(AnalyticsData& d) const {
    auto name = [&](std::string_view parameter) {
        return "adjust_" + std::string(parameter) + "_" + m_suffix;
    };
    d.Set(name("adid"), adid);
    d.Set(name("network"), network);
    d.Set(name("adgroup"), adgroup);
    d.Set(name("campaign"), campaign);
    d.Set(name("creative"), creative);
    d.Set(name("clickLabel"), clickLabel);
    d.Set(name("trackerName"), trackerName);
    d.Set(name("trackerToken"), trackerToken);
    // The three cost properties go together: without an amount, the type and currency are left out
    // even if they hold text.
    if (m_haveCost) {
        d.Set(name("costType"), costType);
        d.Set(name("costAmount"), costAmount);
        d.Set(name("costCurrency"), costCurrency);
    }
}

void InstallParameters::FromAdjust::Write(Json& j) const {
    j["adid"] = adid;
    j["network"] = network;
    j["adgroup"] = adgroup;
    j["campaign"] = campaign;
    j["creative"] = creative;
    j["clickLabel"] = clickLabel;
    j["trackerName"] = trackerName;
    j["trackerToken"] = trackerToken;
    j["costType"] = costType;
    j["costAmount"] = costAmount;
    j["costCurrency"] = costCurrency;
    j["m_suffix"] = m_suffix;
    j["m_haveCost"] = m_haveCost;
}

void InstallParameters::FromAdjust::Read(const Json& j) {
    using J = AnalyticsJson;
    J::Read(j, "adid", adid);
    J::Read(j, "network", network);
    J::Read(j, "adgroup", adgroup);
    J::Read(j, "campaign", campaign);
    J::Read(j, "creative", creative);
    J::Read(j, "clickLabel", clickLabel);
    J::Read(j, "trackerName", trackerName);
    J::Read(j, "trackerToken", trackerToken);
    J::Read(j, "costType", costType);
    J::Read(j, "costAmount", costAmount);
    J::Read(j, "costCurrency", costCurrency);
    // The suffix is this set's role, not data: a saved one that disagrees is ignored.
    J::Read(j, "m_haveCost", m_haveCost);
}

void InstallParameters::AppsFlyerConversionData::ReadFromText(std::string_view text) {
    exists = !IsBlank(text);
    m_keys.clear();
    m_values.clear();
    if (!exists) return;
    const Json parsed = Json::parse(text, nullptr, false);
    Read(parsed);
    // Read may have taken an "exists" field from the text; here the presence of the text decides,
    // so the flag is set again.
    exists = true;
}

void InstallParameters::AppsFlyerConversionData::Write(Json& j) const {
    j["m_keys"] = m_keys;
    j["m_values"] = m_values;
    j["exists"] = exists;
}

void InstallParameters::AppsFlyerConversionData::Read(const Json& j) {
    using J = AnalyticsJson;
    // The current name is tried first, then the two earlier ones, stopping at the first that
    // reads. Keys and values are looked up separately, each with its own chain of names.
    if (!J::Read(j, "m_keys", m_keys) && !J::Read(j, "m_cachedConversionDataKeys", m_keys))
        J::Read(j, "cachedConversionDataKeys", m_keys);
    if (!J::Read(j, "m_values", m_values) && !J::Read(j, "m_cachedConversionDataValues", m_values))
        J::Read(j, "cachedConversionDataValues", m_values);
    J::Read(j, "exists", exists);
}

InstallParameters::InstallParameters() = default;

// Both sets are rebuilt with their suffixes, because Read does not restore a suffix and Populate
// needs it to name the properties.
void InstallParameters::InitializeUserData() {
    m_adjustInit = FromAdjust("init");
    m_adjustAct = FromAdjust("act");
    m_appsFlyerConversionData.ReadFromText(engine::Engine::Get().preferences().GetString(kConversionDataKey));
}

// Can be reached more than once, for example by a time-out and then by the first attribution, so
// it must tolerate a gate that is already open.
void InstallParameters::OpenGate() const {
    m_canBeSentCompletion.TrySetResult();
}

// If the first attribution names network A and the second B, the init set keeps A and the act set
// holds B. A time-out does not set m_haveBeenReceived, so a late first attribution still becomes
// the install values.
void InstallParameters::UpdateWithAdjustAttribution(const AdjustAttribution& attribution) {
    if (!m_haveBeenReceived) {
        m_adjustInit.Fill(attribution);
        m_haveBeenReceived = true;
        OpenGate();
    }
    m_adjustAct.Fill(attribution);
    Save();
}

// m_haveBeenReceived stays false, so canBeSent is true through the completion alone and Populate
// still adds nothing. Nothing is saved here.
void InstallParameters::Timeout() {
    OpenGate();
}

void InstallParameters::Populate(AnalyticsData& d) const {
    if (!m_haveBeenReceived) return;
    m_adjustInit.Populate(d);
    m_adjustAct.Populate(d);
    const AppsFlyerConversionData& conversion = m_appsFlyerConversionData;
    // The lists are used only as complete pairs: three keys with two values fall through to the
    // names built from the install set below.
    if (conversion.exists && !conversion.m_keys.empty() &&
        conversion.m_keys.size() == conversion.m_values.size()) {
        for (size_t i = 0; i < conversion.m_keys.size(); ++i) {
            const std::string& value = conversion.m_values[i];
            // The marker text stands for a none value and must not reach the dictionary as a
            // string.
            d.Set(conversion.m_keys[i],
                  value == TrackEventCacheData::STRING_NULL_VALUE ? AnalyticsValue() : AnalyticsValue(value));
        }
        return;
    }
    // No usable conversion data: the same facts, named as the earlier provider named them.
    d.Set("media_source", FromAdjust::NetworkNameSimplifier::Simplify(m_adjustInit.network));
    d.Set("campaign", m_adjustInit.campaign);
    d.Set("af_siteid", m_adjustInit.adgroup);
    d.Set("adset", m_adjustInit.adgroup);
    d.Set("af_ad", m_adjustInit.creative);
}

void InstallParameters::WriteFields(Json& j) const {
    Json init = Json::object();
    m_adjustInit.Write(init);
    Json act = Json::object();
    m_adjustAct.Write(act);
    Json conversion = Json::object();
    m_appsFlyerConversionData.Write(conversion);
    j["m_adjustInit"] = std::move(init);
    j["m_adjustAct"] = std::move(act);
    j["m_appsFlyerConversionData"] = std::move(conversion);
    j["m_haveBeenReceived"] = m_haveBeenReceived;
}

// A section missing from the saved object leaves the matching member as it was.
void InstallParameters::ReadFields(const Json& j) {
    if (const auto it = j.find("m_adjustInit"); it != j.end()) m_adjustInit.Read(*it);
    if (const auto it = j.find("m_adjustAct"); it != j.end()) m_adjustAct.Read(*it);
    if (const auto it = j.find("m_appsFlyerConversionData"); it != j.end())
        m_appsFlyerConversionData.Read(*it);
    AnalyticsJson::Read(j, "m_haveBeenReceived", m_haveBeenReceived);
}

// canBeSent is already true through the flag, but code waiting on the task is released only by
// completing it.
void InstallParameters::OnAfterRead() {
    if (m_haveBeenReceived) OpenGate();
}

}  // namespace Brisk::Analytics
