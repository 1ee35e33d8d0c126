// qel::controler: the base of every feature controller, told by its commands
// of results, fetched images, errors and page data.
// qel::controler::command: the base of every object that owns one kind of
// web-API exchange and is called back by the server with its reply, its
// fetched file or its error.
//
// Thread safety: the server calls commands, and commands their controllers, on
// the server's request thread.
#pragma once

#include <string>

namespace qel {

class data_error;
class exception_base;
class io_error;

class controler {
 public:
  class command;

  virtual ~controler() = default;

  // A paged command has turned a reply into records.
  virtual void on_results(command* from) = 0;
  // A paged command has one more record whose image is in the cache.
  virtual void on_downloaded(command* from) = 0;
  virtual void on_data_error(const data_error& error);
  virtual void on_io_error(const io_error& error);
  // The three numbers a command's page-info function read from a reply.
  virtual void on_page_info(int first, int second, int third);
  // The reader of the reply just executed (the command's Parser).
  virtual void on_parsed(const void* parser);
  // A paged command's reply gave no records (nothing found); on_results does
  // not follow. Its page info was given.
  virtual void on_empty_page(command* from);
  // A paged command's page could not be had: its request failed, or the site
  // refused it (a reply without records whose status is no success). The
  // page is not counted as read. Here: on_io_error or on_data_error.
  virtual void on_page_failed(command* from, const exception_base& error);
};

class controler::command {
 public:
  virtual ~command() = default;

  // A file fetch queued for this command has been written to local_path.
  virtual void on_downloaded(const std::wstring& local_path) = 0;
  // The reply of a queued request, once it passed the server's check.
  virtual void execute(const std::string& reply) = 0;
  virtual void on_data_error(const data_error& error) = 0;
  virtual void on_io_error(const io_error& error) = 0;
  // A file fetch queued for this command, meant for local_path, has failed.
  // Here: the same as on_io_error.
  virtual void on_fetch_failed(const std::wstring& local_path, const io_error& error);
};

}  // namespace qel
