#pragma once
// A student-edition world with the student store opened for "alice", and direct access to the
// store's files for setting up rows and checking what was written.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "StorageTestSupport.h"
#include "base/UserDefaults.h"
#include "base/Value.h"
#include "db/Database.h"
#include "db/ResultSet.h"
#include "src/Common/state/PathTools.h"
#include "src/storage/StudentStorageWrapper.h"
#include "testing/TestWorld.h"

class StudentStoreFixture : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        storagetest::resetWorld();
        editiontest::useStudentEdition();
        store = StudentStorageWrapper::sharedInstance();
    }

    void open() {
        store->initStorage();
        ASSERT_TRUE(store->isOpen());
    }

    static std::string file(const std::string& name) {
        return *PathTools::getUserStorageInfoPath() + "/" + name;
    }

    // Runs statements on a file of the user's folder through a connection of its own.
    static void onFile(const std::string& name, const std::function<void(db::Database&)>& block) {
        db::Database database(file(name));
        ASSERT_TRUE(database.open());
        block(database);
    }

    static void run(const std::string& name, const std::string& sql,
                    const std::vector<base::Value>& arguments = {}) {
        onFile(name, [&](db::Database& database) {
            EXPECT_TRUE(database.executeUpdate(sql, arguments)) << sql;
        });
    }

    // The first column of the query's first row; -1 without one.
    static std::int64_t number(const std::string& name, const std::string& sql,
                               const std::vector<base::Value>& arguments = {}) {
        std::int64_t n = -1;
        onFile(name, [&](db::Database& database) {
            auto rs = database.executeQuery(sql, arguments);
            if (rs && rs->next()) n = rs->longLongIntForColumn(0);
        });
        return n;
    }

    // Every row of a query as text, columns joined with "|".
    static std::vector<std::string> rows(const std::string& name, const std::string& sql) {
        std::vector<std::string> result;
        onFile(name, [&](db::Database& database) {
            auto rs = database.executeQuery(sql);
            while (rs && rs->next()) {
                std::string row;
                for (int i = 0; i < rs->columnCount(); ++i) {
                    if (i) row += "|";
                    row += rs->stringForColumn(i);
                }
                result.push_back(row);
            }
        });
        return result;
    }

    static std::vector<std::int64_t> integers(const base::Value& list) {
        std::vector<std::int64_t> result;
        for (const auto& item : list.items()) result.push_back(item.integerValue());
        return result;
    }

    std::shared_ptr<StudentStorageWrapper> store;
};
