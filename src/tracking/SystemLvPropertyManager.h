#pragma once
// SystemLvPropertyManager: the system-level properties every behaviour event carries: network
// type, carrier, public IP, device and system, screen, app versions, edition, and the collector's
// session id and event counter. A fresh set is built for each event. The last network type and
// public IP are kept in the user defaults ("DataCollectionNetwordStatus", "DataCollectionIpKey"),
// so a run starts from the earlier run's values; both are refreshed whenever a reachability
// watcher announces a change, once the first set has been built. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "base/NotificationCenter.h"
#include "base/Value.h"

class TrackingRequest;

class SystemLvPropertyManager {
  public:
    static SystemLvPropertyManager& sharedInstance();

    // The seventeen keys; the first eight are left out when their value is missing.
    base::Value getSystemPropertiesDictionary();

    // The stored network type, or "NULL".
    std::string getNetWorkStatus() const;
    // Works out the current network type and stores it.
    void saveNetWorkStates();
    // The radio access technology's network type: "2G", "3G", "4G", "" (eHRPD) or "NULL".
    static std::string networkTypeOfRadioAccessTechnology(
        const std::optional<std::string>& technology);
    // The carrier name of the cellular provider, or "UNKNOWN".
    std::string getEquipmentCarrier() const;
    // The known public IP, or "".
    std::string getUserIpWithUserdefaults();
    // Asks the service for the public IP ("/ip") and keeps the answer.
    void getUserIpAndSave();
    // "CFBundleVersion" for "appVersion", "CFBundleShortVersionString" for anything else.
    static std::string appVersion(const std::string& which);
    static std::string deviceModel();
    static std::string version() { return "1.0.0"; }

    static void resetForTesting();

  private:
    SystemLvPropertyManager() = default;
    void installReachabilityHandler();

    std::string userIp_;
    std::shared_ptr<TrackingRequest> request_;
    base::ObserverToken reachabilityToken_;
};
