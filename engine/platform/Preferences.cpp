/*
 * Keeps typed values in memory and moves their changes to the back-end in batches. Setters and
 * deletes update m_values and m_pending together; a flush takes m_pending along with whatever
 * m_outbox still holds, Write commits the batch, and Settle either finishes it or puts it back for
 * a retry. m_mutex guards the outbox, the flags and the report but is released during a flush's
 * commit, when m_writing keeps a second one out. m_changed wakes the threads waiting on that
 * state.
 */
#include "engine/platform/Preferences.h"

#include "engine/platform/Log.h"

namespace engine {

void Preferences::Batch::Absorb(Batch&& later) {
    // A later batch that begins with a clear makes everything older pointless, so it replaces this
    // one whole. Otherwise newer entries win key by key and this batch keeps its own clearedFirst:
    // {a=1, b=2} absorbing {b=3, c deleted} gives {a=1, b=3, c deleted}.
    if (later.clearedFirst || empty()) {
        *this = std::move(later);
        return;
    }
    for (auto& [key, value] : later.changes) changes.insert_or_assign(key, std::move(value));
}

Preferences::Preferences(std::string databasePath)
    : Preferences(databasePath, CreateDefaultPreferencesBackend(databasePath)) {}

Preferences::Preferences(std::string path, std::unique_ptr<PreferencesBackend> backend)
    : m_path(std::move(path)), m_backend(std::move(backend)) {
    m_open = m_backend && m_backend->Open(m_values);
    // A failed open may leave some values behind; emptying the map makes every read give its
    // default.
    if (!m_open) m_values.clear();
}

Preferences::~Preferences() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    // The writer leaves its loop on m_stop even with a batch still queued, so the outbox can be
    // non-empty here. After the join no other thread touches it, and the code below needs no lock.
    if (m_writer.joinable()) m_writer.join();
    // What was handed over for saving gets one last attempt; changes never flushed are dropped, as
    // a kill would drop them.
    if (m_outbox.empty()) return;
    std::string error = "the stored data could not be read";
    if (!m_open || !m_backend->Commit(m_values, m_outbox.changes, m_outbox.clearedFirst, error))
        Log::Error("Preferences: changes to '" + m_path + "' could not be saved and are lost: " + error);
}

const Preferences::Value* Preferences::Find(std::string_view key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

void Preferences::Put(std::string_view key, Value value) {
    m_values.insert_or_assign(std::string(key), value);
    m_pending.changes.insert_or_assign(std::string(key), std::move(value));
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}
void Preferences::SetInt(std::string_view key, int32_t value) {
    Put(key, value);
}
void Preferences::SetFloat(std::string_view key, float value) {
    Put(key, value);
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* value = Find(key);
    const auto* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? *text : std::string(defaultValue);
}

int32_t Preferences::GetInt(std::string_view key, int32_t defaultValue) const {
    const Value* value = Find(key);
    const auto* number = value ? std::get_if<int32_t>(value) : nullptr;
    return number ? *number : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    const Value* value = Find(key);
    const auto* number = value ? std::get_if<float>(value) : nullptr;
    return number ? *number : defaultValue;
}

bool Preferences::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void Preferences::DeleteKey(std::string_view key) {
    auto it = m_values.find(key);
    // m_values has earlier changes applied, so a key absent here is unknown or already covered by
    // a recorded delete or clear.
    if (it == m_values.end()) return;
    m_values.erase(it);
    m_pending.changes.insert_or_assign(std::string(key), std::nullopt);
}

void Preferences::DeleteAll() {
    m_values.clear();
    // Changes made before the clear no longer matter; later ones gather on top and are committed
    // after it.
    m_pending.changes.clear();
    m_pending.clearedFirst = true;
}

bool Preferences::Save() {
    Batch batch;
    {
        std::unique_lock lock(m_mutex);
        // Once the writer's commit is over, its batch is either stored or back in m_outbox, so
        // this flush can carry it along in the right order.
        m_changed.wait(lock, [this] { return !m_writing; });
        batch = std::move(m_outbox);
        // Moving a batch leaves clearedFirst as it was, so the source is reset each time;
        // otherwise the next flush would clear the store again.
        m_outbox = {};
        batch.Absorb(std::move(m_pending));
        m_pending = {};
        if (batch.empty()) return true;
        m_writing = true;
    }
    std::string error;
    const bool written = Write(batch, m_values, error);
    {
        std::lock_guard lock(m_mutex);
        m_writing = false;
        Settle(written, std::move(batch), error);
    }
    m_changed.notify_all();
    // The failed batch is back in m_outbox, and no writer may exist yet if SaveAsync was never
    // used. Without one, the batch waits for the next Save.
    if (!written && m_open && m_backend->WritesChangesOnly()) EnsureWriter();
    LogReports();
    if (written && m_flushObserver) m_flushObserver();
    return written;
}

void Preferences::SaveAsync() {
    if (!m_open || !m_backend->WritesChangesOnly()) {
        Save();
        return;
    }
    if (m_pending.empty()) return;
    {
        // One lock for the hand-over and the writer's start: this runs inside a frame.
        std::lock_guard lock(m_mutex);
        m_outbox.Absorb(std::move(m_pending));
        if (!m_writer.joinable() && !m_stop) m_writer = std::thread([this] { WriterLoop(); });
    }
    m_pending = {};
    m_changed.notify_all();
}

bool Preferences::hasUnsavedChanges() const {
    if (!m_pending.empty()) return true;
    std::lock_guard lock(m_mutex);
    return !m_outbox.empty() || m_writing;
}

bool Preferences::isFailing() const {
    std::lock_guard lock(m_mutex);
    return m_failing;
}

void Preferences::WaitForWriter() {
    std::unique_lock lock(m_mutex);
    // A failing outbox ends the wait because its retry lies in the future, and so does one with no
    // writer, which nothing would empty.
    m_changed.wait(lock,
                   [this] { return !m_writing && (m_outbox.empty() || m_failing || !m_writer.joinable()); });
}

void Preferences::Poll() {
    LogReports();
}

void Preferences::LogReports() {
    Report report;
    std::string failure;
    {
        std::lock_guard lock(m_mutex);
        if (m_report == Report::None) return;
        // Copied out so that logging happens without m_mutex. There is a single slot: a failure
        // followed by a recovery before the next call logs just the recovery.
        report = m_report;
        failure = m_failure;
        m_report = Report::None;
    }
    if (report == Report::Failed)
        Log::Error("Preferences: cannot save to '" + m_path + "': " + failure +
                   "; the game plays on and keeps trying");
    else
        Log::Info("Preferences: saving to '" + m_path + "' works again");
}

bool Preferences::Write(const Batch& batch, const PreferenceMap& all, std::string& error) {
    if (!m_open) {
        error = "the stored data could not be read, so nothing is written over it";
        return false;
    }
    return m_backend->Commit(all, batch.changes, batch.clearedFirst, error);
}

void Preferences::Settle(bool written, Batch&& batch, const std::string& error) {
    if (written) {
        if (m_failing) m_report = Report::Recovered;
        m_failing = false;
        return;
    }
    // The failed changes are older than anything handed over meanwhile.
    batch.Absorb(std::move(m_outbox));
    m_outbox = std::move(batch);
    m_retryAt =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(kRetrySeconds));
    // Said once per run of failures; the retries are quiet.
    if (!m_failing) {
        m_report = Report::Failed;
        m_failure = error;
    }
    m_failing = true;
}

void Preferences::EnsureWriter() {
    std::lock_guard lock(m_mutex);
    if (m_writer.joinable() || m_stop) return;
    m_writer = std::thread([this] { WriterLoop(); });
}

void Preferences::WriterLoop() {
    // Only back-ends that write from the changes alone get a writer, so the whole store stays here.
    static const PreferenceMap kChangesOnly;
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        // m_writing seen here belongs to a Save on another thread; its notify wakes this wait.
        if (m_outbox.empty() || m_writing) {
            m_changed.wait(lock);
            continue;
        }
        if (m_failing && std::chrono::steady_clock::now() < m_retryAt) {
            // A notify can end this wait early, so the loop checks the deadline again. Changes
            // handed over meanwhile join the failed batch and do not hasten the retry.
            m_changed.wait_until(lock, m_retryAt);
            continue;
        }
        Batch batch = std::move(m_outbox);
        m_outbox = {};
        m_writing = true;
        lock.unlock();
        std::string error;
        const bool written = Write(batch, kChangesOnly, error);
        // Runs unlocked but with m_writing still set, so WaitForWriter cannot return before the
        // observer has finished.
        if (written && m_flushObserver) m_flushObserver();
        lock.lock();
        m_writing = false;
        Settle(written, std::move(batch), error);
        m_changed.notify_all();
    }
}

}  // namespace engine
