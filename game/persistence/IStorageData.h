#pragma once
// Base of every saved record, and the capabilities a record can take by also deriving from them.
namespace Game {

// A saved record: default-constructible, its constructor gives the defaults of a fresh record.
class IStorageData {
public:
    virtual ~IStorageData() = default;
};

// After creation and after restore, empty references of the record are filled.
class IDataNullInitialized {
public:
    virtual ~IDataNullInitialized() = default;
};

class IDataOnCreated {
public:
    virtual ~IDataOnCreated() = default;
    // Called once when the storage creates a fresh record.
    virtual void OnCreatedInStorage() = 0;
};

class IDataOnRestored {
public:
    virtual ~IDataOnRestored() = default;
    // Called once when the record was read back from storage.
    virtual void OnRestoredFromStorage() = 0;
};

// Saved with a hash of its text; the record decides what a mismatch means.
class IDataSecured {
public:
    virtual ~IDataSecured() = default;
    virtual void OnDataBreachDetected() = 0;
};

}  // namespace Game
