#pragma once

// Master tables: one JSON array of row objects per file, held read-only in file order.

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/data/ModelBase.h"

namespace Client::Framework {

// What every table offers without knowing its row kind, so tables can be built and kept by name.
class MasterTable {
public:
    explicit MasterTable(std::string masterName) : _masterName(std::move(masterName)) {}
    virtual ~MasterTable() = default;
    MasterTable(const MasterTable&) = delete;
    MasterTable& operator=(const MasterTable&) = delete;

    [[nodiscard]] const std::string& GetMasterName() const { return _masterName; }
    [[nodiscard]] virtual std::size_t Count() const = 0;
    [[nodiscard]] virtual const ModelBase* GetRecordBase(const std::string& modelkey) const = 0;

    // Builds the rows from a parsed master file. A file that is not an array of objects, a value
    // that does not fit its column or an id used twice refuses the whole file: the answer is false,
    // the table stays as it was, and `error` names the table, the row index and its id.
    [[nodiscard]] virtual bool Build(const nlohmann::json& rows, std::string& error) = 0;
    // The same from the file's text; malformed JSON is refused the same way.
    [[nodiscard]] bool BuildFromText(std::string_view jsonText, std::string& error);

protected:
    [[nodiscard]] std::string RowError(std::size_t index, const nlohmann::json& row, const std::string& what) const;

private:
    std::string _masterName;
};

// Parses master-file text without throwing; false with a reason on malformed text.
[[nodiscard]] bool ParseMasterJson(std::string_view jsonText, nlohmann::json& out, std::string& error);

// Rows by key, remembering the order they were added in.
template <class T>
class ModelDict {
public:
    [[nodiscard]] bool Add(std::unique_ptr<T> row) {
        const auto& key = row->DictionaryKey();
        if (_index.contains(key)) return false;
        _index.emplace(key, _rows.size());
        _view.push_back(row.get());
        _rows.push_back(std::move(row));
        return true;
    }

    [[nodiscard]] const T* Find(const std::string& key) const {
        auto found = _index.find(key);
        return found == _index.end() ? nullptr : _rows[found->second].get();
    }

    [[nodiscard]] std::size_t size() const { return _rows.size(); }
    [[nodiscard]] bool empty() const { return _rows.empty(); }
    [[nodiscard]] const std::vector<const T*>& Rows() const { return _view; }

private:
    std::vector<std::unique_ptr<T>> _rows;
    std::vector<const T*> _view;
    std::unordered_map<std::string, std::size_t> _index;
};

template <class T>
class MasterBase : public MasterTable {
public:
    using Model = T;

    explicit MasterBase(std::string masterName) : MasterTable(std::move(masterName)) {}

    [[nodiscard]] bool Build(const nlohmann::json& rows, std::string& error) override {
        if (!rows.is_array()) {
            error = GetMasterName() + ": the file is not a JSON array of rows but " + ColumnReader::Describe(rows);
            return false;
        }
        ModelDict<T> built;
        for (std::size_t index = 0; index < rows.size(); ++index) {
            const auto& object = rows[index];
            auto row = std::make_unique<T>();
            std::string why;
            if (!row->Initialize(object, why) || !row->Validate(why)) {
                error = RowError(index, object, why);
                return false;
            }
            const auto rowId = row->id;
            if (!built.Add(std::move(row))) {
                error = RowError(index, object, "id " + std::to_string(rowId) + " is used by an earlier row");
                return false;
            }
        }
        modelDict = std::move(built);
        return true;
    }

    [[nodiscard]] std::size_t Count() const override { return modelDict.size(); }
    [[nodiscard]] const ModelBase* GetRecordBase(const std::string& modelkey) const override {
        return GetRecord(modelkey);
    }

    [[nodiscard]] const T* GetRecord(const std::string& modelkey) const { return modelDict.Find(modelkey); }
    [[nodiscard]] std::vector<const T*> GetAllRecord() const { return modelDict.Rows(); }
    // Every row in file order.
    [[nodiscard]] const std::vector<const T*>& allList() const { return modelDict.Rows(); }

protected:
    template <class Pred>
    [[nodiscard]] const T* FindFirst(Pred&& matches) const {
        for (const T* row : modelDict.Rows())
            if (matches(*row)) return row;
        return nullptr;
    }

    template <class Pred>
    [[nodiscard]] std::vector<const T*> FindAll(Pred&& matches) const {
        std::vector<const T*> found;
        for (const T* row : modelDict.Rows())
            if (matches(*row)) found.push_back(row);
        return found;
    }

    [[nodiscard]] const T* FindById(int id) const { return GetRecord(std::to_string(id)); }

    ModelDict<T> modelDict;
};

}  // namespace Client::Framework
