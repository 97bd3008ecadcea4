#pragma once
// The install attribution Adjust reports: which network, campaign and so on brought the install.
#include <optional>
#include <string>

namespace Brisk::Analytics {

struct AdjustAttribution {
    std::string adid;
    std::string network;
    std::string adgroup;
    std::string campaign;
    std::string creative;
    std::string clickLabel;
    std::string trackerName;
    std::string trackerToken;
    std::string costType;
    std::optional<double> costAmount;
    std::string costCurrency;
};

}  // namespace Brisk::Analytics
