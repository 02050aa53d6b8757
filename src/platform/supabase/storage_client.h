/*
 * Hands out one StorageFileApi per bucket name, each sharing this client's read-only
 * StorageContext.
 */
#pragma once

#include "supabase/storage_file_api.h"

namespace talvine::supabase {

// File storage (SupabaseClient::storage()).
class StorageClient {
public:
    explicit StorageClient(std::shared_ptr<const StorageContext> context) : m_context(std::move(context)) {}
    // Builds a fresh object on each call.
    StorageFileApi from(const QString& bucket) const { return StorageFileApi(m_context, bucket); }

private:
    std::shared_ptr<const StorageContext> m_context;
};

}  // namespace talvine::supabase
