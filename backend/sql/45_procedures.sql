-- Remote procedures (POST /rest/v1/rpc/<name>), for signed-in users.

-- Deletes the calling account and, through the foreign keys, everything that belongs to it.
create function public.delete_user() returns void
language plpgsql security definer set search_path = ''
as $$
begin
  if auth.uid() is null then
    raise exception using errcode = '42501', message = 'permission denied for function delete_user';
  end if;
  delete from auth.users where id = auth.uid();
end
$$;

-- One row per counterpart of the caller, newest conversation first: the newest message of the
-- pair and whether the pair holds unread messages to the caller.
create function public.list_chat_conversations()
returns table (
  other_user_id uuid,
  last_message_id uuid,
  last_message_content text,
  last_message_type text,
  last_message_created_at timestamptz,
  has_unread boolean
)
language sql stable security invoker set search_path = ''
as $$
  with mine as (
    select m.*,
           case when m.sender_id = auth.uid() then m.receiver_id else m.sender_id end as other
      from public.messages m
     where m.sender_id = auth.uid() or m.receiver_id = auth.uid()
  ),
  newest as (
    select distinct on (other) other, id, content, type, created_at
      from mine
     order by other, created_at desc, id desc
  )
  select n.other, n.id, n.content, n.type, n.created_at,
         exists (select 1 from mine u
                  where u.other = n.other and u.receiver_id = auth.uid() and not u.is_read)
    from newest n
   order by n.created_at desc, n.id desc
$$;

-- Marks read the messages that the given counterpart sent to the caller.
create function public.mark_conversation_read(other_user_id uuid) returns void
language sql volatile security invoker set search_path = ''
as $$
  update public.messages m
     set is_read = true
   where m.sender_id = mark_conversation_read.other_user_id
     and m.receiver_id = auth.uid()
     and not m.is_read
$$;

revoke all on function public.delete_user(), public.list_chat_conversations(),
  public.mark_conversation_read(uuid) from public;
grant execute on function public.delete_user(), public.list_chat_conversations(),
  public.mark_conversation_read(uuid) to authenticated, service_role;
