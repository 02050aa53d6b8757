#pragma once

#include <QStringList>

namespace talvine {

// The option lists of the worker's job filters; each list begins with "All".
struct WorkerJobFilterOptions {
    QStringList categories;
    QStringList employmentTypes;
    QStringList workModes;

    friend bool operator==(const WorkerJobFilterOptions&, const WorkerJobFilterOptions&) = default;
};

}  // namespace talvine
