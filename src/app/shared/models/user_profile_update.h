#pragma once

#include "shared/models/update_arg.h"

namespace talvine {

// The fields of one profile edit; every field left unset is not written. Built with designated
// initialisers: buildUserProfileUpdatePayload({.phone = nullptr, .city = "Izmir"}).
struct UserProfileUpdate {
    UpdateArg fullName{};
    UpdateArg phone{};
    UpdateArg city{};
    UpdateArg country{};
    UpdateArg profession{};
    UpdateArg skills{};
    UpdateArg experienceLevel{};
    UpdateArg cvUrl{};
    UpdateArg passportUrl{};
    UpdateArg idCardUrl{};
    UpdateArg birthCertUrl{};
    UpdateArg criminalRecordUrl{};
    UpdateArg schoolDiplomaUrl{};
    UpdateArg industry{};
    UpdateArg website{};
    UpdateArg description{};
    UpdateArg workAuthStatus{};
    UpdateArg availability{};
    UpdateArg locationPref{};
    UpdateArg companyType{};
    UpdateArg registrationDocUrl{};
    UpdateArg expectedSalary{};
    UpdateArg isOpenToWork{};
    UpdateArg languages{};
    UpdateArg drivingLicenses{};
    UpdateArg flexibility{};
    UpdateArg qualities{};
    UpdateArg portfolioLinks{};
    UpdateArg activelyHiring{};
    UpdateArg contactPerson{};
};

}  // namespace talvine
