/*
 * Picks the engine by the address kind: PostgreSQL gets the address and password, and every other
 * kind becomes SQLite, which is given only the path.
 */
#include "store/store_engine.h"

#include "store/postgres_engine.h"
#include "store/sqlite_engine.h"

namespace lyr {

std::unique_ptr<IStoreEngine> MakeStoreEngine(const StoreAddress& address,
                                              const QByteArray& password) {
    if (address.Kind == StoreAddress::Engine::Postgres)
        return std::make_unique<PostgresStoreEngine>(address, password);
    return std::make_unique<SqliteStoreEngine>(address.Path);
}

}  // namespace lyr
