#pragma once
// The install attribution, kept for the whole life of the installation and added to Amplitude
// events as user properties, and the gate that holds events until it is known (or a time-out).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Task.h"
#include "modules/analytics/AUserData.h"
#include "modules/analytics/AdjustAttribution.h"

namespace Brisk::Analytics {

class InstallParameters final : public AUserData {
public:
    static constexpr const char* kUserDataKey = "Analytics_InstallParameters";
    static constexpr const char* kConversionDataKey = "Analytics_Conversion_Data";

    // One set of attribution values; the user property of a value is "adjust_<name>_<suffix>".
    class FromAdjust {
    public:
        explicit FromAdjust(std::string suffix = {}) : m_suffix(std::move(suffix)) {}

        std::string adid, network, adgroup, campaign, creative, clickLabel, trackerName, trackerToken,
            costType;
        double costAmount = 0;
        std::string costCurrency;

        void Fill(const AdjustAttribution& attribution);
        void Populate(AnalyticsData& dictionary) const;
        bool haveCost() const { return m_haveCost; }
        const std::string& suffix() const { return m_suffix; }

        void Write(nlohmann::ordered_json& out) const;
        void Read(const nlohmann::ordered_json& in);

        // Short source names for the networks that have one; any other name is itself.
        class NetworkNameSimplifier {
        public:
            static std::string Simplify(std::string_view network);
        };

    private:
        std::string m_suffix;
        bool m_haveCost = false;
    };

    // Conversion data an earlier attribution provider left in "Analytics_Conversion_Data".
    class AppsFlyerConversionData {
    public:
        std::vector<std::string> m_keys;
        std::vector<std::string> m_values;
        bool exists = false;

        // From the saved text (earlier key names accepted); exists when the text is not blank.
        void ReadFromText(std::string_view text);
        void Write(nlohmann::ordered_json& out) const;
        void Read(const nlohmann::ordered_json& in);
    };

    InstallParameters();

    bool haveBeenReceived() const { return m_haveBeenReceived; }
    bool canBeSent() const { return m_haveBeenReceived || m_canBeSentCompletion.task().isDone(); }
    engine::Task<void> waitUntilCanBeSent() const { return m_canBeSentCompletion.task(); }

    void InitializeUserData() override;
    void Populate(AnalyticsData& dictionary) const override;

    // The first attribution ever is kept as the install values and opens the gate; every one
    // replaces the latest values. Saved.
    void UpdateWithAdjustAttribution(const AdjustAttribution& attribution);
    // Opens the gate without parameters; a later attribution is still taken.
    void Timeout();

    const FromAdjust& adjustInit() const { return m_adjustInit; }
    const FromAdjust& adjustAct() const { return m_adjustAct; }
    const AppsFlyerConversionData& conversionData() const { return m_appsFlyerConversionData; }

protected:
    void WriteFields(nlohmann::ordered_json& out) const override;
    void ReadFields(const nlohmann::ordered_json& in) override;
    void OnAfterRead() override;

private:
    void OpenGate() const;

    FromAdjust m_adjustInit{"init"};
    FromAdjust m_adjustAct{"act"};
    AppsFlyerConversionData m_appsFlyerConversionData;
    bool m_haveBeenReceived = false;
    engine::TaskCompletionSource<void> m_canBeSentCompletion;
};

}  // namespace Brisk::Analytics
