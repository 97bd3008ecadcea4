/*
 * Take gathers a snapshot from the object tracker, the engine's object table, the process's memory
 * figures and the services, and Describe prints it as one line. Whatever is absent at that moment
 * keeps the default from the struct, so a snapshot can be taken without a full city.
 */
#include "app/common/LiveCounts.h"

#include <fmt/format.h>
#include <unistd.h>

#include <fstream>

#include "engine/core/ObjectTable.h"
#include "game/city/Population.h"
#include "game/core/ObjectTracker.h"
#include "game/core/Services.h"
#include "game/economy/Currency.h"
#include "game/incidents/BurningHouseLogic.h"
#include "game/incidents/Coin.h"
#include "game/incidents/Crime.h"
#include "game/incidents/DamagedRoadsManager.h"
#include "game/traffic/Car.h"
#include "game/traffic/ServiceCar.h"

namespace App {

namespace {

int64_t ResidentKb() {
    // The second field of /proc/self/statm: resident pages.
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0, resident = 0;
    // The first field is read only to get past it. A file that cannot be opened or parsed gives
    // -1, which tells failure apart from a real figure.
    if (!(statm >> size >> resident)) return -1;
    const long page = sysconf(_SC_PAGESIZE);
    // Pages to kB: 20000 pages of 4096 bytes make 80000.
    return page > 0 ? resident * page / 1024 : -1;
}

}  // namespace

LiveCounts LiveCounts::Take() {
    LiveCounts c;
    c.cars = Game::ObjectTracker::Count<Game::Car>();
    c.serviceCars = Game::ObjectTracker::Count<Game::ServiceCar>();
    c.coins = Game::ObjectTracker::Count<Game::Coin>();
    c.crimes = Game::ObjectTracker::Count<Game::Crime>();
    // Burning and burnt are counted separately, and a house in neither state adds to neither.
    for (const Game::BurningHouseLogic* house : Game::ObjectTracker::Get<Game::BurningHouseLogic>()) {
        c.fires += house->isBurning() ? 1 : 0;
        c.burnt += house->isBurnt() ? 1 : 0;
    }
    if (const auto* roads = Game::ObjectTracker::GetAny<Game::DamagedRoadsManager>())
        c.damagedRoads = roads->DamagedRoads();
    for (const std::type_index& type : Game::ObjectTracker::GetKnownTypes())
        c.tracked += Game::ObjectTracker::Count(type);
    c.objects = static_cast<int64_t>(engine::ObjectTable::Instance().LiveCount());
    c.residentKb = ResidentKb();
    if (const auto* population = Game::ObjectTracker::GetAny<Game::Population>())
        c.population = population->currentPopulation();
    Game::Currency* currency = nullptr;
    // The cast drops the fraction, so 99.9 is recorded as 99.
    if (Game::Services::TryGet(currency)) c.money = static_cast<int64_t>(currency->GetMoneyAmount());
    return c;
}

std::string LiveCounts::Describe() const {
    return fmt::format(
        "cars {} (service {}) coins {} crimes {} fires {} burnt {} damagedRoads {} tracked {} objects {} rss "
        "{} kB population {} money {}",
        cars, serviceCars, coins, crimes, fires, burnt, damagedRoads, tracked, objects, residentKb,
        population, money);
}

}  // namespace App
