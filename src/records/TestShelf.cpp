/*
 * Builds a TestShelf whose every function forwards to one shared store::TestLibrary and turns its
 * outcomes into core::Expected through told. Each lambda holds its own copy of the shared_ptr, so
 * the library lives as long as any of the shelf's functions does.
 */
#include "records/TestShelf.h"

#include "store/TestLibrary.h"

#include <type_traits>
#include <utility>

namespace records {
namespace {

// The store's failure as the window tells it: its text (a server that could not be reached
// says so in it).
template <class T> core::Expected<T> told(store::Expected<T> outcome) {
    // Only the store error's text is carried over.
    if (!outcome)
        return core::Unexpected(outcome.error().text);
    // One template serves both the void steps (save, remove) and those that give a value (list,
    // poolSize, poolRecords).
    if constexpr (std::is_void_v<T>)
        return {};
    else
        return std::move(outcome).value();
}

} // namespace

TestShelf libraryShelf(std::shared_ptr<store::TestLibrary> library) {
    TestShelf shelf;
    shelf.list = [library] { return told(library->list()); };
    shelf.save = [library](const core::TestDefinition& test, const std::optional<PoolRecords>& pool,
                           const QString& replacing) {
        return told(library->save(test, pool, replacing));
    };
    shelf.saveAtLength = [library](const core::TestDefinition& test,
                                   const std::optional<PoolRecords>& pool, const QString& replacing,
                                   const std::function<bool()>& begin) {
        // Only this step passes begin, inside a LongSave.
        return told(library->save(test, pool, replacing, store::LongSave{.begin = begin}));
    };
    shelf.remove = [library](const QString& name) { return told(library->remove(name)); };
    shelf.poolSize = [library](const QString& name) { return told(library->poolSize(name)); };
    shelf.poolRecords = [library](const QString& name, int from, int count) {
        return told(library->poolRecords(name, from, count));
    };
    return shelf;
}

} // namespace records
