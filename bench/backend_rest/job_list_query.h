#pragma once

#include <QList>
#include <QString>

#include <utility>

// The worker's first page of open jobs with their company and applications, as the app asks
// for it: the one read both backend benchmarks measure.
inline const QList<std::pair<QString, QString>> kJobListQuery{
    {"select",
     "id,created_at,company_id,title,description,location,salary,employment_type,remote,status,category,address,lat,"
     "lng,"
     "company:public_profiles!company_id(full_name,avatar_url,updated_at),applications(id,status)"},
    {"status", "eq.open"},
    {"order", "created_at.desc"},
    {"limit", "20"},
};
