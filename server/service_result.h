// The result codes the save service answers with, by their names on the wire.
#pragma once

#include <string_view>

namespace velmora::saved {

enum class ServiceResult {
    SUCCESS = 0,
    EmptyGameData = 1,
    InvalidGameServiceID = 2,
    InvalidGameServiceAuthID = 3,
    InvalidGameServiceAuth = 4,
    InvalidAccount = 5,
    RequestInvalid = 6,
    ConnectionOverflow = 7,
};

constexpr std::string_view ResultName(ServiceResult result) {
    switch (result) {
        case ServiceResult::SUCCESS:
            return "SUCCESS";
        case ServiceResult::EmptyGameData:
            return "EmptyGameData";
        case ServiceResult::InvalidGameServiceID:
            return "InvalidGameServiceID";
        case ServiceResult::InvalidGameServiceAuthID:
            return "InvalidGameServiceAuthID";
        case ServiceResult::InvalidGameServiceAuth:
            return "InvalidGameServiceAuth";
        case ServiceResult::InvalidAccount:
            return "InvalidAccount";
        case ServiceResult::RequestInvalid:
            return "RequestInvalid";
        case ServiceResult::ConnectionOverflow:
            return "ConnectionOverflow";
    }
    return "UNKNOWN_ERROR";
}

}  // namespace velmora::saved
