#pragma once

// The parts the company's applicant detail and worker profile screens are built of, each in a
// file of its own: the failed-load face, a titled section card, a labelled value row, a labelled
// row of chips and the chip itself.
//
//   auto* section = new ProfileSectionCard(QStringLiteral("Profile"), {
//       new ProfileInfoRow(QStringLiteral("Email"), email),
//       new ProfileChipRow(QStringLiteral("Skills"), skills, ProfileChip::Shape::tag)});

#include "features/dashboard/presentation/widgets/company/detail_error_state.h"
#include "features/dashboard/presentation/widgets/company/profile_chip.h"
#include "features/dashboard/presentation/widgets/company/profile_chip_row.h"
#include "features/dashboard/presentation/widgets/company/profile_info_row.h"
#include "features/dashboard/presentation/widgets/company/profile_section_card.h"
